# Configures and generates the whole project as a macOS build lays it out, on this machine,
# and checks what the engine's build rules do with Cocoa.mm. Nothing is compiled.
#
#   cmake -DSOURCE_DIR=<source tree> -DWORK_DIR=<scratch folder> [-DMAKE_PROGRAM=<ninja>]
#         [-DLIBRARY_ARCHITECTURE=<multiarch triple>] [-DCXX_STANDARD=<n>]
#         -P MacosLayoutTest.cmake
#
# MAKE_PROGRAM defaults to the ninja on the PATH, LIBRARY_ARCHITECTURE to clang's multiarch
# triple; without CXX_STANDARD the standard is not checked. WORK_DIR is emptied first.
#
# WORK_DIR/source is a copy of the source tree made of links to its files, except for two
# folders: platform/macos gets a stand-in Cocoa.mm beside the links to its files, and assets
# holds only an empty CMakeLists.txt, so that the game's content (pictures, sheets, sounds)
# is not made. A toolchain file names Darwin as the target system, so that the project's
# own platform choices (if(APPLE) in CMake) take their macOS side, and clang as the C, C++
# and Objective-C++ compiler; the packages are those of this machine. The build folder,
# WORK_DIR/build, must then hold:
#
# - a Ninja rule that compiles platform/macos/Cocoa.mm into the engine library with the
#   Objective-C++ compiler (clang, "-x objective-c++", the project's C++ standard),
# - the engine library linking that object,
# - none of the Linux layer (platform/linux), and the game as an application bundle.
#
# A failed configure or generate step (a language enabled below the folder of a target
# that uses it: "Missing variable is: CMAKE_OBJCXX_COMPILE_OBJECT") fails the check with
# CMake's words.

cmake_minimum_required(VERSION 3.25)

foreach(required SOURCE_DIR WORK_DIR)
    if(NOT ${required})
        message(FATAL_ERROR "MacosLayoutTest.cmake needs -D${required}=...")
    endif()
endforeach()

find_program(clang NAMES clang NO_CACHE)
find_program(clangxx NAMES clang++ NO_CACHE)
find_program(doNothing NAMES true NO_CACHE)
if(NOT clang OR NOT clangxx OR NOT doNothing)
    message(FATAL_ERROR "clang, clang++ and true are needed (scripts/install-deps installs "
                        "clang)")
endif()
if(NOT MAKE_PROGRAM)
    find_program(MAKE_PROGRAM NAMES ninja ninja-build NO_CACHE REQUIRED)
endif()
# Where Debian keeps the packages' CMake files (lib/<triple>/cmake), which CMake does not
# look in for a Darwin target unless told.
if(NOT LIBRARY_ARCHITECTURE)
    execute_process(COMMAND "${clang}" -print-multiarch OUTPUT_VARIABLE LIBRARY_ARCHITECTURE
                    OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
endif()

set(tree "${WORK_DIR}/source")
set(build "${WORK_DIR}/build")
file(REMOVE_RECURSE "${WORK_DIR}")

# Links every entry of SOURCE_DIR/folder into the copy, except the folders that get their
# own content below; opened folders are copied as folders of links.
set(replaced "assets" "build" ".git")
set(opened "platform" "platform/macos")
function(link_folder folder)
    file(GLOB entries LIST_DIRECTORIES true RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/${folder}*")
    foreach(entry IN LISTS entries)
        if(entry IN_LIST replaced)
            continue()
        elseif(entry IN_LIST opened)
            file(MAKE_DIRECTORY "${tree}/${entry}")
            link_folder("${entry}/")
        else()
            file(CREATE_LINK "${SOURCE_DIR}/${entry}" "${tree}/${entry}" SYMBOLIC)
        endif()
    endforeach()
endfunction()
file(MAKE_DIRECTORY "${tree}")
link_folder("")
if(NOT EXISTS "${tree}/CMakeLists.txt" OR NOT EXISTS "${tree}/platform/macos/Cocoa.h")
    message(FATAL_ERROR "${SOURCE_DIR} is not the project's source tree")
endif()
file(WRITE "${tree}/platform/macos/Cocoa.mm"
     "// A stand-in for the Cocoa calls: this layout is configured, never compiled.\n")
file(MAKE_DIRECTORY "${tree}/assets")
file(WRITE "${tree}/assets/CMakeLists.txt" "# The game's content is not made in this layout.\n")

# install_name_tool, which CMake looks for with Apple's compilers, only runs when an
# installed program's library paths are rewritten: never here.
file(WRITE "${WORK_DIR}/Darwin.cmake" "set(CMAKE_SYSTEM_NAME Darwin)
set(CMAKE_C_COMPILER \"${clang}\")
set(CMAKE_CXX_COMPILER \"${clangxx}\")
set(CMAKE_OBJCXX_COMPILER \"${clangxx}\")
set(CMAKE_INSTALL_NAME_TOOL \"${doNothing}\")
set(CMAKE_LIBRARY_ARCHITECTURE \"${LIBRARY_ARCHITECTURE}\")
")

execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${tree}" -B "${build}" -G Ninja
            "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}"
            "-DCMAKE_TOOLCHAIN_FILE=${WORK_DIR}/Darwin.cmake"
    RESULT_VARIABLE failed
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
if(failed OR output MATCHES "CMake Error")
    message(FATAL_ERROR "The macOS layout does not configure and generate:\n${output}")
endif()

set(problems "")
file(READ "${build}/build.ninja" ninja)
set(cocoaRule "\nbuild ([^:\n]*/Cocoa\\.mm\\.o): OBJCXX_COMPILER__Engine_[A-Za-z]* ")
string(REGEX MATCH "${cocoaRule}[^\n]*/platform/macos/Cocoa\\.mm[ \n]" rule "${ninja}")
set(cocoaObject "${CMAKE_MATCH_1}")
if(NOT rule)
    list(APPEND problems "no Objective-C++ rule of the engine compiles platform/macos/Cocoa.mm")
elseif(NOT ninja MATCHES "\nbuild engine/libEngine\\.dylib: [^\n]* ${cocoaObject}[ \n]")
    list(APPEND problems "the engine library does not link ${cocoaObject}")
endif()

file(READ "${build}/compile_commands.json" commands)
string(REGEX MATCH "\"command\": \"([^\"]*)\",[ \n]*\"file\": \"[^\"]*/platform/macos/Cocoa\\.mm\""
       entry "${commands}")
set(command "${CMAKE_MATCH_1}")
if(NOT entry)
    list(APPEND problems "compile_commands.json has no command for Cocoa.mm")
else()
    string(FIND "${command}" "${clangxx} " at)
    if(NOT at EQUAL 0)
        list(APPEND problems "Cocoa.mm is not compiled by ${clangxx}: ${command}")
    endif()
    if(NOT command MATCHES " -x objective-c\\+\\+ ")
        list(APPEND problems "Cocoa.mm is not compiled as Objective-C++: ${command}")
    endif()
    if(CXX_STANDARD AND NOT command MATCHES " -std=(c|gnu)\\+\\+${CXX_STANDARD} ")
        list(APPEND problems "Cocoa.mm is not compiled as C++${CXX_STANDARD}: ${command}")
    endif()
endif()

if(ninja MATCHES "/platform/linux/")
    list(APPEND problems "the Linux layer (platform/linux) is built for macOS")
endif()
if(NOT ninja MATCHES "\nbuild game/Glimmerfall\\.app/Contents/MacOS/Glimmerfall: ")
    list(APPEND problems "the game is not an application bundle")
endif()

if(problems)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "The macOS layout in ${build}:\n  ${text}")
endif()
message(STATUS "The macOS layout configures and generates; the engine compiles Cocoa.mm "
               "with ${clangxx} as Objective-C++: ${cocoaObject}")
