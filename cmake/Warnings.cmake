# Warnings for the project's own code, linked privately by every target.
add_library(percsim_warnings INTERFACE)
target_compile_options(percsim_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow)
