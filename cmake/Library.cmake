# percsim_expose(<target> <folder>): lets the users of <target> include the
# headers of its folder, and only those, as "<folder>/Header.h". The folder is
# linked into an include directory of the target's own, so that a library that
# includes a header of a library it does not link fails to build.
function(percsim_expose target folder)
  set(root "${CMAKE_BINARY_DIR}/include/${target}")
  file(MAKE_DIRECTORY "${root}")
  if(NOT EXISTS "${root}/${folder}")
    file(CREATE_LINK "${CMAKE_CURRENT_SOURCE_DIR}" "${root}/${folder}" SYMBOLIC)
  endif()
  target_include_directories(${target} PUBLIC "${root}")
endfunction()
