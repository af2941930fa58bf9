# The plain C++ files of the macOS layer: everything in platform/macos but Cocoa.mm.
# The macOS build compiles them into the engine with Cocoa.mm; the tests compile them on
# every system against a recording double of Cocoa.h (tests/platform/macos).
set(macosSources
    DirectoryWatch.cpp
    DisplayWatch.cpp
    ErrorBox.cpp
    Folders.cpp
    FullScreen.cpp
    NativeWindow.cpp
    Platform.cpp
    Screens.cpp
    SystemFacts.cpp)
