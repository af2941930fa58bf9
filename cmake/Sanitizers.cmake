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
