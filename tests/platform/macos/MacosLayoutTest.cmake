# Configures and generates the whole project as a macOS build lays it out, on this machine,
# and checks what the engine's build rules do with Cocoa.mm and how the program and its
# bundle are made. Nothing is compiled here; MacosLayoutCompile.cmake compiles the layout.
#
#   cmake -DSOURCE_DIR=<source tree> -DWORK_DIR=<scratch folder> [-DMAKE_PROGRAM=<ninja>]
#         [-DLIBRARY_ARCHITECTURE=<multiarch triple>] [-DCXX_STANDARD=<n>]
#         -P MacosLayoutTest.cmake
#
# MAKE_PROGRAM defaults to the ninja on the PATH, LIBRARY_ARCHITECTURE to clang's multiarch
# triple; without CXX_STANDARD the standard is not checked. WORK_DIR is emptied first.
#
# WORK_DIR/source is a copy of the source tree made of links to its files, with a stand-in
# Cocoa.mm beside the links of platform/macos. The game's content (pictures, sheets, sounds)
# is not made: the build takes it ready-made (GLIMMERFALL_PREBUILT_ASSETS), as a Mac may,
# from stand-in files in WORK_DIR/prebuilt. A toolchain file names Darwin as the target
# system, so that the project's own platform choices (if(APPLE) in CMake) take their macOS
# side, and clang 19 with its own C++ library, libc++, as the C, C++ and Objective-C++
# compiler: the LLVM of Apple's clang 17 (Xcode 16.3 and later) and the C++ library a Mac
# has, which lacks what libc++ lacks. The packages are those of this machine, shaped as
# Homebrew's where the two differ:
#
# - stb has no pkg-config module: pkg-config is shown every module of this machine but that
#   one (WORK_DIR/pkgconfig), so stb is found by its header;
# - utf8cpp's package file is that of its version 4, whose targets are only utf8cpp::utf8cpp
#   and utf8::cpp (WORK_DIR/homebrew/lib/cmake/utf8cpp);
# - SDL2's package file gives its include folder alone (<prefix>/include/SDL2,
#   WORK_DIR/homebrew/include/SDL2), and its parent is not searched: <SDL2/SDL.h> is not
#   found there, only <SDL.h>. Debian's /usr/include, which the compiler searches, holds
#   both SDL2/SDL.h and a utf8.h that a Mac lacks: headers of those names in
#   WORK_DIR/unsearched, searched before it, stop the compile;
# - RapidJSON 1.1.0, which Homebrew and Debian ship, does not compile with clang 19: a
#   configure with it must stop and name the fix (in WORK_DIR/packaged-rapidjson), and the
#   layout takes this machine's headers with the mend of RapidJSON's current sources
#   (WORK_DIR/rapidjson, as RAPIDJSON_INCLUDE_DIR).
#
# Warnings are errors, as in the presets CI builds. The layout is configured twice: batched
# as every preset builds (WORK_DIR/build), and with the batches off, as a Mac user may
# choose (WORK_DIR/unbatched), which MacosLayoutCompile.cmake compiles file by file. The
# build folder WORK_DIR/build must then hold:
#
# - a Ninja rule that compiles platform/macos/Cocoa.mm into the engine library with the
#   Objective-C++ compiler (clang, "-x objective-c++", the project's C++ standard, automatic
#   reference counting, the engine's warnings as errors),
# - the engine library linking that object,
# - none of the Linux layer (platform/linux), and the game as an application bundle,
# - the engine and the game as static libraries linked into the program, and no library of
#   the project's own to be found at run time (no .dylib, no run-time search path), so that
#   the bundle runs wherever it is moved,
# - the bundle's Info.plist with the program, an identifier, the name "Glimmerfall", the
#   project's version as both versions and NSHighResolutionCapable true,
# - the ready-made archive and sound banks taken into the bundle's resources, and no step
#   that makes content (music, pictures, sheets),
# - stb found by its header (STB_INCLUDE_DIR),
# - one deployment target, the oldest macOS the program runs on, given to the compiler
#   (-mmacosx-version-min) and named as LSMinimumSystemVersion by the bundle's Info.plist.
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

find_program(clang NAMES clang-19 NO_CACHE)
find_program(clangxx NAMES clang++-19 NO_CACHE)
find_program(doNothing NAMES true NO_CACHE)
find_package(RapidJSON QUIET)
if(NOT clang OR NOT clangxx OR NOT doNothing OR NOT EXISTS "${RAPIDJSON_INCLUDE_DIRS}/rapidjson/document.h")
    message(FATAL_ERROR "clang 19 with libc++, RapidJSON's package and true are needed "
                        "(scripts/install-deps installs them)")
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
set(unbatched "${WORK_DIR}/unbatched")
file(REMOVE_RECURSE "${WORK_DIR}")

# Links every entry of SOURCE_DIR/folder into the copy, except the folders that get their
# own content below; opened folders are copied as folders of links.
set(replaced "build" ".git")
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
     "// A stand-in for the Cocoa calls: this layout never compiles it.\n")
set(prebuilt "${WORK_DIR}/prebuilt")
set(prebuiltFiles Assets.1.dat.1 Assets.2.dat Assets.3.dat Assets.4.dat Assets.5.dat)
foreach(file IN LISTS prebuiltFiles)
    file(WRITE "${prebuilt}/${file}" "A stand-in: the layout is never built.\n")
endforeach()

# install_name_tool, which CMake looks for with Apple's compilers, only runs when an
# installed program's library paths are rewritten: never here. clang targets this machine
# and does not define __APPLE__: VN_MACOS (engine/core/System.h) stands in for it, so that
# MacosLayoutCompile.cmake compiles the macOS branches.
# The deployment target reaches the compiler as -mmacosx-version-min, which clang for this
# machine takes but does not use: that it says so is no warning of the code's. libc++ is
# asked to leave out the headers its own headers include only for older code
# (_LIBCPP_REMOVE_TRANSITIVE_INCLUDES), as each new version of it does by default: a file
# must include what it uses, on the Mac of today and of the next Xcode.
set(homebrew "${WORK_DIR}/homebrew")
set(unsearched "${WORK_DIR}/unsearched")
file(WRITE "${WORK_DIR}/Darwin.cmake" "set(CMAKE_SYSTEM_NAME Darwin)
set(CMAKE_C_COMPILER \"${clang}\")
set(CMAKE_CXX_COMPILER \"${clangxx}\")
set(CMAKE_OBJCXX_COMPILER \"${clangxx}\")
set(CMAKE_C_FLAGS_INIT \"-Wno-unused-command-line-argument\")
set(CMAKE_CXX_FLAGS_INIT \"-DVN_MACOS=1 -stdlib=libc++ -D_LIBCPP_REMOVE_TRANSITIVE_INCLUDES -isystem ${unsearched} -Wno-unused-command-line-argument\")
set(CMAKE_OBJCXX_FLAGS_INIT \"-stdlib=libc++ -Wno-unused-command-line-argument\")
set(CMAKE_INSTALL_NAME_TOOL \"${doNothing}\")
set(CMAKE_LIBRARY_ARCHITECTURE \"${LIBRARY_ARCHITECTURE}\")
")

# Homebrew's package files where they differ from Debian's, over this machine's headers and
# libraries.
set(utf8cppHeaders "/usr/include/utf8cpp")
find_package(SDL2 QUIET)
find_file(sdlLibrary NAMES libSDL2.so PATHS "/usr/lib/${LIBRARY_ARCHITECTURE}" /usr/lib NO_CACHE)
if(NOT EXISTS "${utf8cppHeaders}/utf8.h" OR NOT EXISTS "/usr/include/SDL2/SDL.h" OR NOT sdlLibrary)
    message(FATAL_ERROR "utf8cpp's and SDL2's headers and SDL2's library are needed "
                        "(scripts/install-deps installs them)")
endif()
file(WRITE "${homebrew}/lib/cmake/utf8cpp/utf8cppConfig.cmake"
     "# As utf8cpp 4 exports its headers: no target named utf8cpp.
add_library(utf8cpp::utf8cpp INTERFACE IMPORTED)
set_target_properties(utf8cpp::utf8cpp PROPERTIES INTERFACE_INCLUDE_DIRECTORIES \"${utf8cppHeaders}\")
add_library(utf8::cpp INTERFACE IMPORTED)
set_target_properties(utf8::cpp PROPERTIES INTERFACE_LINK_LIBRARIES utf8cpp::utf8cpp)
")
file(MAKE_DIRECTORY "${homebrew}/include")
file(CREATE_LINK "/usr/include/SDL2" "${homebrew}/include/SDL2" SYMBOLIC)
file(WRITE "${homebrew}/lib/cmake/SDL2/SDL2Config.cmake"
     "# As Homebrew's SDL2 gives its headers: the folder SDL2 itself, not its parent.
add_library(SDL2::SDL2 SHARED IMPORTED)
set_target_properties(SDL2::SDL2 PROPERTIES IMPORTED_LOCATION \"${sdlLibrary}\"
    INTERFACE_INCLUDE_DIRECTORIES \"${homebrew}/include/SDL2\")
")
# What Debian's /usr/include holds and a Mac's search path does not: found there first, each
# stops the compile with its reason.
file(WRITE "${unsearched}/SDL2/SDL.h"
     "#error \"<SDL2/SDL.h> is not found on a Mac: Homebrew's SDL2 gives its include folder <prefix>/include/SDL2, and <prefix>/include is not searched; include <SDL.h>\"\n")
file(WRITE "${unsearched}/utf8.h"
     "#error \"<utf8.h> comes from utf8cpp's include folder, which only its targets utf8cpp::utf8cpp and utf8::cpp give on a Mac\"\n")

# RapidJSON as its current sources have it: this machine's 1.1.0 with their mend of the string
# reference's copy assignment, which assigned to const members (its current sources do not
# define it; nothing may call it).
set(rapidjson "${WORK_DIR}/rapidjson")
file(COPY "${RAPIDJSON_INCLUDE_DIRS}/rapidjson" DESTINATION "${rapidjson}")
file(READ "${rapidjson}/rapidjson/document.h" document)
set(assignment "GenericStringRef& operator=(const GenericStringRef& rhs) { s = rhs.s; length = rhs.length; }")
string(FIND "${document}" "${assignment}" at)
if(at EQUAL -1)
    message(FATAL_ERROR "${RAPIDJSON_INCLUDE_DIRS}/rapidjson/document.h is not RapidJSON 1.1.0: "
                        "the layout's mend of it does not apply")
endif()
string(REPLACE "${assignment}" "GenericStringRef& operator=(const GenericStringRef& rhs) = delete;"
       document "${document}")
file(WRITE "${rapidjson}/rapidjson/document.h" "${document}")

find_program(pkgConfig NAMES pkg-config NO_CACHE REQUIRED)
execute_process(COMMAND "${pkgConfig}" --variable pc_path pkg-config
                OUTPUT_VARIABLE searchPath OUTPUT_STRIP_TRAILING_WHITESPACE)
string(REPLACE ":" ";" searchPath "${searchPath}")
set(modules "${WORK_DIR}/pkgconfig")
file(MAKE_DIRECTORY "${modules}")
foreach(folder IN LISTS searchPath)
    file(GLOB found "${folder}/*.pc")
    foreach(module IN LISTS found)
        cmake_path(GET module FILENAME name)
        if(NOT name STREQUAL "stb.pc" AND NOT EXISTS "${modules}/${name}")
            file(CREATE_LINK "${module}" "${modules}/${name}" SYMBOLIC)
        endif()
    endforeach()
endforeach()

# Configures the layout in folder with the further options given; its output in outputVar
# and whether it failed in failedVar.
function(configure_layout folder failedVar outputVar)
    execute_process(
        COMMAND "${CMAKE_COMMAND}" -E env "PKG_CONFIG_LIBDIR=${modules}"
                "${CMAKE_COMMAND}" -S "${tree}" -B "${folder}" -G Ninja
                "-DCMAKE_MAKE_PROGRAM=${MAKE_PROGRAM}"
                "-DCMAKE_TOOLCHAIN_FILE=${WORK_DIR}/Darwin.cmake"
                -DGLIMMERFALL_WARNINGS_AS_ERRORS=ON
                "-DGLIMMERFALL_PREBUILT_ASSETS=${prebuilt}"
                "-Dutf8cpp_DIR=${homebrew}/lib/cmake/utf8cpp"
                "-DSDL2_DIR=${homebrew}/lib/cmake/SDL2"
                ${ARGN}
        RESULT_VARIABLE failed
        OUTPUT_VARIABLE output
        ERROR_VARIABLE output)
    if(output MATCHES "CMake Error")
        set(failed 1)
    endif()
    set(${failedVar} "${failed}" PARENT_SCOPE)
    set(${outputVar} "${output}" PARENT_SCOPE)
endfunction()

set(problems "")
# With the RapidJSON of the packages, the configure stops and names the fix.
configure_layout("${WORK_DIR}/packaged-rapidjson" failed output)
if(NOT failed)
    list(APPEND problems "with RapidJSON 1.1.0 and clang 19 the configure goes on")
elseif(NOT output MATCHES "do not compile with Clang 19" OR
       NOT output MATCHES "RAPIDJSON_INCLUDE_DIR" OR
       NOT output MATCHES "brew install --HEAD rapidjson")
    list(APPEND problems "with RapidJSON 1.1.0 the configure does not name the fix:\n${output}")
endif()

foreach(layout build unbatched)
    set(unity ON)
    if(layout STREQUAL "unbatched")
        set(unity OFF)
    endif()
    configure_layout("${WORK_DIR}/${layout}" failed output "-DRAPIDJSON_INCLUDE_DIR=${rapidjson}"
                     "-DGLIMMERFALL_UNITY_BUILD=${unity}")
    if(failed)
        message(FATAL_ERROR "The macOS layout (batches ${unity}) does not configure and "
                            "generate:\n${output}")
    endif()
endforeach()

file(READ "${build}/build.ninja" ninja)
set(cocoaRule "\nbuild ([^:\n]*/Cocoa\\.mm\\.o): OBJCXX_COMPILER__Engine_[A-Za-z]* ")
string(REGEX MATCH "${cocoaRule}[^\n]*/platform/macos/Cocoa\\.mm[ \n]" rule "${ninja}")
set(cocoaObject "${CMAKE_MATCH_1}")
if(NOT rule)
    list(APPEND problems "no Objective-C++ rule of the engine compiles platform/macos/Cocoa.mm")
elseif(NOT ninja MATCHES "\nbuild engine/libEngine\\.a: [^\n]* ${cocoaObject}[ \n]")
    list(APPEND problems "the engine library (engine/libEngine.a) does not hold ${cocoaObject}")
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
    foreach(option -fobjc-arc -Wall -Wextra -Werror)
        if(NOT command MATCHES " ${option} ")
            list(APPEND problems "Cocoa.mm is not compiled with ${option}: ${command}")
        endif()
    endforeach()
endif()

if(ninja MATCHES "/platform/linux/")
    list(APPEND problems "the Linux layer (platform/linux) is built for macOS")
endif()
set(program "game/Glimmerfall.app/Contents/MacOS/Glimmerfall")
string(REGEX MATCH "\nbuild ${program}: [^\n]*(\n  [^\n]*)*" link "${ninja}")
if(NOT link)
    list(APPEND problems "the game is not an application bundle")
else()
    foreach(library engine/libEngine.a game/libGame.a)
        string(FIND "${link}" " ${library} " at)
        if(at EQUAL -1)
            list(APPEND problems "the program does not link ${library}")
        endif()
    endforeach()
    if(link MATCHES "rpath")
        list(APPEND problems "the program has a run-time search path: ${link}")
    endif()
endif()
string(REGEX MATCHALL "\nbuild [^:\n]*\\.dylib[: ]" dylibs "${ninja}")
if(dylibs)
    list(TRANSFORM dylibs REPLACE "^\nbuild (.*).$" "\\1")
    list(JOIN dylibs ", " dylibs)
    list(APPEND problems "the build makes shared libraries of its own: ${dylibs}")
endif()

# The bundle's resources, each from the ready-made file of its name.
string(REPLACE "." "\\." from "${prebuilt}")
set(into "\nbuild game/Glimmerfall\\.app/Contents/Resources")
foreach(file IN LISTS prebuiltFiles)
    string(REPLACE "." "\\." name "${file}")
    if(NOT ninja MATCHES "${into}/${name}[^:\n]*: CUSTOM_COMMAND [^\n]*${from}/${name}[ \n]")
        list(APPEND problems "${file} is not taken into the bundle's resources from ${prebuilt}")
    endif()
endforeach()
set(makingSteps "DESC = (Synthesising|Packing the asset archive)|COMMAND = [^\n]*/tools/content/")
string(REGEX MATCHALL "\n  (${makingSteps})[^\n]*" making "${ninja}")
if(making)
    list(APPEND problems "the build makes content that it should take ready-made:${making}")
endif()

file(STRINGS "${build}/CMakeCache.txt" stb REGEX "^STB_INCLUDE_DIR:")
if(NOT stb MATCHES "=.+" OR stb MATCHES "NOTFOUND")
    list(APPEND problems "stb is not found by its header: ${stb}")
endif()

file(STRINGS "${build}/CMakeCache.txt" target REGEX "^CMAKE_OSX_DEPLOYMENT_TARGET:")
string(REGEX REPLACE "^[^=]*=" "" target "${target}")
if(NOT target MATCHES "^[0-9]+\\.[0-9]+$" OR target VERSION_LESS 10.15)
    list(APPEND problems "no deployment target of 10.15 or later is set: \"${target}\"")
else()
    # Every compile of the layout, Cocoa.mm's included.
    string(REGEX MATCHALL "\"command\": \"[^\"]*\"" compiles "${commands}")
    set(without "")
    foreach(compile IN LISTS compiles)
        if(NOT compile MATCHES " -mmacosx-version-min=${target} ")
            set(without "${compile}")
        endif()
    endforeach()
    if(NOT compiles OR without)
        list(APPEND problems "the deployment target ${target} does not reach the compiler: "
                             "${without}")
    endif()
endif()

set(plist "${build}/game/Glimmerfall.app/Contents/Info.plist")
file(STRINGS "${build}/CMakeCache.txt" version REGEX "^CMAKE_PROJECT_VERSION:")
string(REGEX REPLACE "^[^=]*=" "" version "${version}")
if(NOT EXISTS "${plist}")
    list(APPEND problems "the bundle has no Info.plist")
else()
    file(READ "${plist}" plistText)
    string(REPLACE "." "\\." versionPattern "${version}")
    set(lacking "")
    foreach(entry "CFBundleExecutable</key>[ \n\t]*<string>Glimmerfall<"
                  "CFBundleIdentifier</key>[ \n\t]*<string>[a-z0-9-]+(\\.[a-z0-9-]+)+<"
                  "CFBundleName</key>[ \n\t]*<string>Glimmerfall<"
                  "CFBundleShortVersionString</key>[ \n\t]*<string>${versionPattern}<"
                  "CFBundleVersion</key>[ \n\t]*<string>${versionPattern}<"
                  "NSHighResolutionCapable</key>[ \n\t]*<true/>"
                  "LSMinimumSystemVersion</key>[ \n\t]*<string>${target}<")
        if(NOT plistText MATCHES "<key>${entry}")
            string(REGEX REPLACE "<.*" "" key "${entry}")
            list(APPEND lacking "${key}")
        endif()
    endforeach()
    if(lacking)
        list(JOIN lacking ", " lacking)
        list(APPEND problems "the bundle's Info.plist has no fitting ${lacking}:\n${plistText}")
    endif()
endif()

if(problems)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "The macOS layout in ${build}:\n  ${text}")
endif()
message(STATUS "The macOS layout configures and generates, batched and not; the engine "
               "compiles Cocoa.mm with ${clangxx} as Objective-C++: ${cocoaObject}; the "
               "program links the engine and the game statically; the bundle's Info.plist "
               "names version ${version} and macOS ${target} at least; RapidJSON 1.1.0 stops "
               "the configure with its fix named")
