# vn_add_test(Name SOURCES file... [LIBRARIES lib...] [DISPLAY] [SERIAL] [THREADS]
#             [TIMEOUT seconds])
#
# One GoogleTest program per tested unit. Every test case becomes its own CTest
# test. DISPLAY marks programs that open a window: they carry the label
# "display" and need an X server (scripts/test runs CTest under xvfb-run).
# SERIAL runs the program's tests alone, for tests of state that the X server
# holds once for all windows (the keyboard focus). THREADS marks programs whose code
# under test starts threads: the tsan preset builds just those (target thread-tests) and
# registers only their tests, to run them under ThreadSanitizer. TIMEOUT (60 s unless
# given) is each test case's limit: the long scripted runs of the game take more, the more
# so on a machine of two cores. In the sanitizer build CTest starts each program through
# tests/support/run-sanitized-test.
find_package(GTest REQUIRED)
include(GoogleTest)

set(VN_TEST_ENVIRONMENT
    "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_init_order=1:detect_stack_use_after_return=1"
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=${PROJECT_SOURCE_DIR}/tests/tsan.supp"
    "VN_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data")

function(vn_add_test name)
    cmake_parse_arguments(ARG "DISPLAY;SERIAL;THREADS" "TIMEOUT" "SOURCES;LIBRARIES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    if(GLIMMERFALL_SANITIZE)
        # CTest lists and runs the program through this launcher (it says why).
        set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
                              "${PROJECT_SOURCE_DIR}/tests/support/run-sanitized-test")
    endif()
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} vn_test_support GTest::gtest
                                          GTest::gmock vn_warnings)
    set(labels unit)
    if(ARG_DISPLAY)
        set(labels display)
    endif()
    if(ARG_THREADS)
        set_property(GLOBAL APPEND PROPERTY VN_THREAD_TESTS ${name})
    elseif(GLIMMERFALL_THREAD_SANITIZE)
        return()
    endif()
    if(NOT ARG_TIMEOUT)
        set(ARG_TIMEOUT 60)
    endif()
    set(serial FALSE)
    if(ARG_SERIAL)
        set(serial TRUE)
    endif()
    # The environment is one list-valued property. Its separators must survive three
    # list expansions on the way into the generated test script (CMake 3.25), hence
    # seven escaped backslashes; unescaped, the entries after the first were read as
    # further property names and values, and TIMEOUT and RUN_SERIAL were lost.
    # `ctest --show-only=json-v1` shows what each test gets.
    string(REPLACE ";" "\\\\\\\\\\\\\\;" environment "${VN_TEST_ENVIRONMENT}")
    gtest_discover_tests(${name}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 30
        PROPERTIES LABELS "${labels}" ENVIRONMENT "${environment}" TIMEOUT ${ARG_TIMEOUT}
                   RUN_SERIAL ${serial})
endfunction()
