# Warnings for the project's own targets only (dependencies keep theirs). Every dependency
# comes in through an imported target or from /usr/include, so its headers are SYSTEM
# (-isystem) and their warnings stay silent; a folder of third-party headers added to the
# tree must come in as SYSTEM too.
#
# GLIMMERFALL_WARNINGS_AS_ERRORS turns every warning of the project's own code into an
# error; the presets that CI builds (tests, tsan, fuzz, benchmarks) switch it on, so that
# the gcc and the clang builds stay free of warnings.
option(GLIMMERFALL_WARNINGS_AS_ERRORS "Treat warnings in the project's own code as errors" OFF)

add_library(vn_warnings INTERFACE)
target_compile_options(vn_warnings INTERFACE -Wall -Wextra)
if(GLIMMERFALL_WARNINGS_AS_ERRORS)
    target_compile_options(vn_warnings INTERFACE -Werror)
endif()
