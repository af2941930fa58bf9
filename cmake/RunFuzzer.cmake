# Runs one fuzz target for a fixed number of inputs from its seeds (see Fuzzing.cmake):
# cmake -D FUZZER=<program> -D CORPUS=<folder> -D RUNS=<count> -P RunFuzzer.cmake
file(MAKE_DIRECTORY "${CORPUS}")
execute_process(COMMAND "${FUZZER}" "--write-seeds=${CORPUS}" RESULT_VARIABLE written)
if(NOT written EQUAL 0)
    message(FATAL_ERROR "${FUZZER} could not write its seeds (${written})")
endif()
get_filename_component(name "${FUZZER}" NAME)
# No reader may ask for more than 512 MB at once: a larger single allocation fails the run
# (a damaged file must not decide how much memory the game asks for), even where the
# system could give it.
execute_process(
    COMMAND "${FUZZER}" -runs=${RUNS} -seed=1 -timeout=20 -rss_limit_mb=3072
            -malloc_limit_mb=512 -print_final_stats=1 "-artifact_prefix=${CORPUS}/../${name}-"
            "${CORPUS}"
    RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${name} failed (${result}); the input is in ${CORPUS}/../${name}-*")
endif()
