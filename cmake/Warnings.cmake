# Warnings for the project's own code, linked privately by every target.
add_library(percsim_warnings INTERFACE)
target_compile_options(percsim_warnings INTERFACE -Wall -Wextra -Wpedantic -Wshadow)
# GCC 12 at -O3 warns of overlapping copies inside the library's own
# "text" + std::string (a false alarm of that compiler's inlining); other
# compilers keep the check.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  target_compile_options(percsim_warnings INTERFACE -Wno-restrict)
endif()
