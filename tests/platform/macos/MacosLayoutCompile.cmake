# Compiles the macOS layout that MacosLayoutTest.cmake configured in WORK_DIR, as far as this
# machine can: every object of the game program and of the libraries it links, batched as
# the macOS build batches them, except Cocoa.mm (Apple's headers) and the archive's checksum
# (written by the packing tool from the game's content, which the layout does not make).
# Nothing is linked.
#
#   cmake -DWORK_DIR=<MacosLayoutTest's folder> [-DMAKE_PROGRAM=<ninja>] [-DJOBS=<n>]
#         -P MacosLayoutCompile.cmake
#
# The compiler runs are the layout's own build statements (its rules, flags and batches),
# taken from WORK_DIR/build/build.ninja into WORK_DIR/build/compile.ninja with two changes:
#
# - Every build statement loses its order-only dependencies. In the layout they wait for
#   the libraries, the tools and the content to be built, which needs Apple's linker;
#   what the objects really wait for, the sources the build generates (the embedded
#   shaders), is made first, in a run of its own.
# - The compiler checks each batch and file (-fsyntax-only) and writes no object: nothing
#   would link them, and the checks cost a sixth less without code generation.
#
# clang here targets this machine, which does not define __APPLE__; the layout's toolchain
# sets VN_MACOS to 1 in its place (engine/core/System.h), so the macOS branches are the ones
# compiled. The layout turns warnings into errors as the CI presets do. A compile error
# fails the check with the compiler's words, for every object that fails (ninja -k 0).

cmake_minimum_required(VERSION 3.25)

if(NOT WORK_DIR)
    message(FATAL_ERROR "MacosLayoutCompile.cmake needs -DWORK_DIR=...")
endif()
if(NOT MAKE_PROGRAM)
    find_program(MAKE_PROGRAM NAMES ninja ninja-build NO_CACHE REQUIRED)
endif()
if(NOT JOBS)
    cmake_host_system_information(RESULT JOBS QUERY NUMBER_OF_LOGICAL_CORES)
endif()

set(build "${WORK_DIR}/build")
if(NOT EXISTS "${build}/build.ninja")
    message(FATAL_ERROR "${build} holds no configured macOS layout: MacosLayoutTest.cmake "
                        "makes it")
endif()
file(READ "${build}/build.ninja" ninja)

# The targets whose objects are compiled: the program's own, and each library that the
# program's link statement names and that the layout builds (not the system's).
set(program "game/Glimmerfall.app/Contents/MacOS/Glimmerfall")
string(REGEX MATCH "\nbuild ${program}: CXX_EXECUTABLE_LINKER__Glimmerfall_[^ \n]* ([^\n]*)"
       link "${ninja}")
if(NOT link)
    message(FATAL_ERROR "${build}/build.ninja does not link the program ${program}")
endif()
string(REGEX REPLACE " \\|\\| .*" "" inputs "${CMAKE_MATCH_1}")
string(REPLACE " | " ";" inputs "${inputs}")
list(GET inputs 0 objects)
list(LENGTH inputs count)
set(linked "")
if(count GREATER 1)
    list(GET inputs 1 linked)
endif()
string(REPLACE " " ";" objects "${objects}")
string(REPLACE " " ";" linked "${linked}")
set(targets Glimmerfall)
foreach(library IN LISTS linked)
    string(REPLACE "." "\\." pattern "${library}")
    set(archiveOrLibrary "CXX_[A-Z]+_LIBRARY_LINKER__([A-Za-z0-9]+)_[^ \n]* ([^\n|]*)")
    if(ninja MATCHES "\nbuild ${pattern}: ${archiveOrLibrary}")
        set(target "${CMAKE_MATCH_1}")
        string(STRIP "${CMAKE_MATCH_2}" libraryObjects)
        # The archive's checksum, written by the packing tool with the archive.
        if(target STREQUAL "GameArchiveCrc32")
            continue()
        endif()
        list(APPEND targets "${target}")
        string(REPLACE " " ";" libraryObjects "${libraryObjects}")
        list(APPEND objects ${libraryObjects})
    endif()
endforeach()

list(REMOVE_DUPLICATES targets)
list(REMOVE_DUPLICATES objects)

# Cocoa.mm needs Apple's headers; the Objective-C++ rule is the only one that compiles it.
set(compiled "")
foreach(object IN LISTS objects)
    string(REPLACE "." "\\." pattern "${object}")
    if(ninja MATCHES "\nbuild ${pattern}: CXX_COMPILER__")
        list(APPEND compiled "${object}")
    elseif(NOT ninja MATCHES "\nbuild ${pattern}: OBJCXX_COMPILER__")
        message(FATAL_ERROR "${build}/build.ninja has no compile statement for ${object}")
    endif()
endforeach()
if(NOT compiled)
    message(FATAL_ERROR "${build}/build.ninja names no object of the program to compile")
endif()

# The generated sources the targets' objects wait for (their object-order statements).
set(generated "")
foreach(target IN LISTS targets)
    string(REGEX MATCH "\nbuild cmake_object_order_depends_target_${target}: phony \\|\\| ([^\n]*)"
           order "${ninja}")
    string(REPLACE " " ";" order "${CMAKE_MATCH_1}")
    foreach(entry IN LISTS order)
        if(entry MATCHES "^generated/")
            list(APPEND generated "${entry}")
        endif()
    endforeach()
endforeach()
list(REMOVE_DUPLICATES generated)

string(REGEX REPLACE "(\nbuild [^\n]*) \\|\\| [^\n]*" "\\1" ninja "${ninja}")
string(REPLACE "\n  FLAGS = " "\n  FLAGS = -fsyntax-only " ninja "${ninja}")
file(WRITE "${build}/compile.ninja" "${ninja}")

# Ninja's output (each failed command with the compiler's words) goes out as it comes.
function(run_ninja what)
    execute_process(
        COMMAND "${MAKE_PROGRAM}" -f compile.ninja -j ${JOBS} -k 0 ${ARGN}
        WORKING_DIRECTORY "${build}"
        RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "The macOS layout in ${build}: ${what} failed (above)")
    endif()
endfunction()

if(generated)
    run_ninja("making the generated sources" ${generated})
endif()
run_ninja("compiling the program's objects" ${compiled})
list(LENGTH compiled compiledCount)
list(JOIN targets ", " targetNames)
message(STATUS "The macOS layout compiles with clang: ${compiledCount} batches and files of "
               "${targetNames}, not Cocoa.mm")
