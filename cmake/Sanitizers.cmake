# The test build runs with AddressSanitizer and UndefinedBehaviorSanitizer, which
# watch the pools, deferred deletions and raw buffers of the engine.
if(GLIMMERFALL_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

# The thread sanitizer build (its own preset) runs the tests that start threads.
if(GLIMMERFALL_THREAD_SANITIZE)
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()

# The sanitizer builds make a few hundred programs, each with full debug information: it is
# kept compressed, which the debugger and the sanitizers' stack traces read as they are.
# GCC's variable tracking (where each local lives at each instruction of optimised code)
# more than doubled the time of many of their files and is left out: stack traces keep
# their lines, only the debugger shows fewer locals in optimised frames.
if(GLIMMERFALL_SANITIZE OR GLIMMERFALL_THREAD_SANITIZE)
    add_compile_options(-gz $<$<CXX_COMPILER_ID:GNU>:-fno-var-tracking>)
    add_link_options(-gz)
endif()
