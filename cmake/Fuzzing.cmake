# libFuzzer targets for every reader of data from outside the program (the fuzz preset,
# built with clang). Each target is one source file that defines
#
#   extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
#   std::vector<std::string> vn::fuzz::seeds(); // valid inputs that start the corpus
#
# and is added with one line in fuzz/CMakeLists.txt:
#
#   vn_add_fuzzer(LevelFuzzer SOURCES game/LevelFuzzer.cpp LIBRARIES Game)
#
# Each target also becomes the CTest test fuzz.<Name> (label "fuzz"): it writes the seeds
# into build/fuzz/fuzz/corpus/<Name>/ and runs RUNS inputs (VN_FUZZ_RUNS unless given)
# with a fixed random seed, so that CI's time stays bounded; a single allocation of more
# than 512 MB fails it (see RunFuzzer.cmake). To fuzz for longer, run the program yourself
# (the README says how).
if(NOT GLIMMERFALL_FUZZ)
    return()
endif()
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "The fuzz targets need clang (libFuzzer): use the fuzz preset.")
endif()

# Coverage for the fuzzer everywhere: engine, game and the targets themselves.
add_compile_options(-fsanitize=fuzzer-no-link)
# Recoverable, so that fuzz/ubsan.supp can pass over the null pointers of RapidJSON and
# stb_image listed there; every other report still ends the run (halt_on_error).
add_compile_options(-fsanitize-recover=pointer-overflow,nonnull-attribute)

set(VN_FUZZ_RUNS 20000 CACHE STRING "Inputs each fuzz.<Name> test runs")
add_custom_target(fuzzers)

function(vn_add_fuzzer name)
    cmake_parse_arguments(ARG "" "RUNS" "SOURCES;LIBRARIES" ${ARGN})
    if(NOT ARG_RUNS)
        set(ARG_RUNS ${VN_FUZZ_RUNS})
    endif()
    # FuzzMain.cpp directly: from a library its only symbol, which libFuzzer looks for
    # weakly, would never be linked.
    add_executable(${name} ${ARG_SOURCES} "${PROJECT_SOURCE_DIR}/fuzz/FuzzMain.cpp")
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} vn_fuzz_support vn_warnings)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    add_dependencies(fuzzers ${name})
    add_test(NAME fuzz.${name}
             COMMAND ${CMAKE_COMMAND} -D FUZZER=$<TARGET_FILE:${name}>
                     -D CORPUS=${CMAKE_CURRENT_BINARY_DIR}/corpus/${name} -D RUNS=${ARG_RUNS}
                     -P ${PROJECT_SOURCE_DIR}/cmake/RunFuzzer.cmake)
    set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz TIMEOUT 900 ENVIRONMENT
        "ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1;UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=${PROJECT_SOURCE_DIR}/fuzz/ubsan.supp")
endfunction()
