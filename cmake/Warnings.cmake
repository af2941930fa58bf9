# Warnings for the project's own targets only (dependencies keep theirs).
add_library(vn_warnings INTERFACE)
target_compile_options(vn_warnings INTERFACE -Wall -Wextra)
