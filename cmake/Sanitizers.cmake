# The test build runs with AddressSanitizer and UndefinedBehaviorSanitizer, which
# watch the pools, deferred deletions and raw buffers of the engine.
if(GLIMMERFALL_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()
