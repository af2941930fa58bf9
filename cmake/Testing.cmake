# vn_add_test(Name SOURCES file... [LIBRARIES lib...] [DISPLAY] [OWN_DISPLAY] [SERIAL]
#             [THREADS] [TIMEOUT seconds] [PROCESSORS count])
#
# One GoogleTest program per tested unit. Every test case becomes its own CTest
# test. DISPLAY marks programs that open a window: they carry the label
# "display" and need an X server (scripts/test runs CTest under xvfb-run).
# OWN_DISPLAY (which implies DISPLAY) starts each of the program's tests with an X server of
# its own (tests/support/run-on-own-display), for tests of state that an X server holds once
# for all windows (the keyboard focus): they run beside the others, not one at a time on
# the shared server. SERIAL runs the program's tests alone: those that need the machine to
# themselves (its memory under ThreadSanitizer, every thread of the game at work).
# PROCESSORS is how many cores each of the program's tests keeps busy (the game, the
# software renderer and the X server of the longest scripted runs): CTest counts them
# against its -j, so such a test runs alone on a machine of that many cores and beside
# the others on a larger one.
# THREADS marks programs whose code under test starts threads: the tsan preset builds just
# those (target thread-tests) and registers only their tests, to run them under
# ThreadSanitizer. TIMEOUT (60 s unless given) is each test case's limit: the long scripted
# runs of the game take more, the more so on a machine of two cores. In the sanitizer build CTest starts each program through
# tests/support/run-sanitized-test (after run-on-own-display, if that is given).
find_package(GTest REQUIRED)
include(GoogleTest)

set(VN_TEST_ENVIRONMENT
    "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:strict_init_order=1:detect_stack_use_after_return=1"
    "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/lsan.supp:print_suppressions=0"
    "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
    "TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1:suppressions=${PROJECT_SOURCE_DIR}/tests/tsan.supp"
    "VN_TEST_DATA=${PROJECT_SOURCE_DIR}/tests/data")

function(vn_add_test name)
    cmake_parse_arguments(ARG "DISPLAY;OWN_DISPLAY;SERIAL;THREADS" "TIMEOUT;PROCESSORS"
                          "SOURCES;LIBRARIES" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    # Each test file's fixtures live in an anonymous namespace of their own, which gcc warns
    # about once two files share a batch.
    set_target_properties(${name} PROPERTIES UNITY_BUILD OFF)
    # CTest lists and runs the program through these launchers (each says why), the first
    # starting the next.
    set(launchers "")
    if(ARG_OWN_DISPLAY)
        list(APPEND launchers "${PROJECT_SOURCE_DIR}/tests/support/run-on-own-display")
    endif()
    if(GLIMMERFALL_SANITIZE)
        list(APPEND launchers "${PROJECT_SOURCE_DIR}/tests/support/run-sanitized-test")
    endif()
    if(launchers)
        set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${launchers}")
    endif()
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} vn_test_support GTest::gtest
                                          GTest::gmock vn_warnings)
    set(labels unit)
    if(ARG_DISPLAY OR ARG_OWN_DISPLAY)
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
    if(NOT ARG_PROCESSORS)
        set(ARG_PROCESSORS 1)
    endif()
    math(EXPR cost "${ARG_TIMEOUT} * ${ARG_PROCESSORS}")
    # The environment is one list-valued property. Its separators must survive the list
    # expansions and the build's command line on the way into the test script that the
    # build writes (CMake 3.25), hence fifteen escaped backslashes; with fewer, the entries
    # after the first were read as further property names and values, and were lost.
    # `ctest --show-only=json-v1` shows what each test gets.
    # Until CTest has timed a test (on a fresh machine), its cost is its limit times the
    # cores it keeps busy: the tests with long limits, the long scripted runs, start first,
    # and none is left to run on its own at the end (a test of two cores that is not among
    # the first to start waits until two are free, which beside shorter tests is the end).
    string(REPLACE ";" "\\\\\\\\\\\\\\\;" environment "${VN_TEST_ENVIRONMENT}")
    # The programs list their tests as they are built, in parallel, rather than one after
    # another as CTest starts.
    gtest_discover_tests(${name}
        DISCOVERY_MODE POST_BUILD
        DISCOVERY_TIMEOUT 30
        PROPERTIES LABELS "${labels}" ENVIRONMENT "${environment}" TIMEOUT ${ARG_TIMEOUT}
                   RUN_SERIAL ${serial} COST ${cost} PROCESSORS ${ARG_PROCESSORS})
endfunction()
