# Compiles the macOS layout that MacosLayoutTest.cmake configured in WORK_DIR, as far as this
# machine can: every object that the macOS build compiles (the program, the engine, the game
# and their libraries, the tools), batched as the macOS build batches them, except Cocoa.mm
# (Apple's headers) and the archive's checksum (written by the packing tool, which the layout
# cannot link). Nothing is linked.
#
#   cmake -DWORK_DIR=<MacosLayoutTest's folder> [-DMAKE_PROGRAM=<ninja>] [-DJOBS=<n>]
#         [-DUNBATCHED=ON] -P MacosLayoutCompile.cmake
#
# With UNBATCHED the layout configured with the batches off (WORK_DIR/unbatched) is compiled
# instead, file by file, as far as the batched layout compiles batches (the targets that
# compile a file at a time there already, as the game's library, are not compiled twice): a
# file that misses an #include of its own compiles in a batch behind one that has it, and
# fails alone, as a Mac user who switches the batches off would build it.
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
# clang 19 here targets this machine, which does not define __APPLE__; the layout's toolchain
# sets VN_MACOS to 1 in its place (engine/core/System.h), so the macOS branches are the ones
# compiled, against libc++, the C++ library of a Mac. The layout turns warnings into errors as
# the CI presets do. A compile error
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

set(batched "${WORK_DIR}/build")
set(build "${batched}")
if(UNBATCHED)
    set(build "${WORK_DIR}/unbatched")
endif()
foreach(layout IN ITEMS "${batched}" "${build}")
    if(NOT EXISTS "${layout}/build.ninja")
        message(FATAL_ERROR "${layout} holds no configured macOS layout: MacosLayoutTest.cmake "
                            "makes it")
    endif()
endforeach()
file(READ "${build}/build.ninja" ninja)

# The targets the batched layout compiles in batches.
set(batchedTargets "")
if(UNBATCHED)
    file(READ "${batched}/build.ninja" batchedNinja)
    string(REGEX MATCHALL "\nbuild [^:\n]+/Unity/unity_[^:\n]*: C(XX)?_COMPILER__[A-Za-z0-9]+_"
           batches "${batchedNinja}")
    foreach(statement IN LISTS batches)
        string(REGEX MATCH "C(XX)?_COMPILER__([A-Za-z0-9]+)_$" parts "${statement}")
        list(APPEND batchedTargets "${CMAKE_MATCH_2}")
    endforeach()
    list(REMOVE_DUPLICATES batchedTargets)
    if(NOT "Engine" IN_LIST batchedTargets)
        message(FATAL_ERROR "${batched}/build.ninja compiles the engine in no batch")
    endif()
endif()

# Every C and C++ compile statement of the layout: the program, the engine, the game and
# their libraries, and the tools, which a Mac builds too. Not Cocoa.mm, whose statement is
# Objective-C++'s, nor the archive's checksum (GameArchiveCrc32).
string(REGEX MATCHALL "\nbuild [^:\n]+: C(XX)?_COMPILER__[A-Za-z0-9]+_" statements "${ninja}")
set(compiled "")
set(targets "")
foreach(statement IN LISTS statements)
    string(REGEX MATCH "\nbuild ([^:\n]+): C(XX)?_COMPILER__([A-Za-z0-9]+)_" parts "${statement}")
    if(NOT CMAKE_MATCH_3 STREQUAL "GameArchiveCrc32" AND
       (NOT UNBATCHED OR CMAKE_MATCH_3 IN_LIST batchedTargets))
        list(APPEND compiled "${CMAKE_MATCH_1}")
        list(APPEND targets "${CMAKE_MATCH_3}")
    endif()
endforeach()
list(REMOVE_DUPLICATES targets)
set(needed Glimmerfall Game Engine)
if(UNBATCHED)
    set(needed Engine)
endif()
foreach(needed IN LISTS needed)
    if(NOT needed IN_LIST targets)
        message(FATAL_ERROR "${build}/build.ninja has no compile statement of ${needed}")
    endif()
endforeach()

# The generated sources the targets' objects wait for (their object-order statements).
set(generated "")
foreach(target IN LISTS targets)
    set(statement "\nbuild cmake_object_order_depends_target_${target}: phony \\|\\| ([^\n]*)")
    if(NOT ninja MATCHES "${statement}")
        continue()
    endif()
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
run_ninja("compiling the objects" ${compiled})
list(LENGTH compiled compiledCount)
list(JOIN targets ", " targetNames)
if(UNBATCHED)
    message(STATUS "The macOS layout compiles with clang and libc++ file by file: "
                   "${compiledCount} files of ${targetNames}")
else()
    message(STATUS "The macOS layout compiles with clang and libc++: ${compiledCount} batches "
                   "and files of ${targetNames}, not Cocoa.mm")
endif()
