# cardbench_library(NAME STATIC|SHARED|OBJECT|INTERFACE [SOURCES...])
# One of our libraries, with its alias cardbench::NAME. Link lines name the alias, so that a
# library nobody defined stops the configure instead of turning into a plain -lNAME. Built with
# the warnings; a shared one carries the project's version, its major number as SOVERSION.
function(cardbench_library name kind)
  add_library(${name} ${kind} ${ARGN})
  add_library(cardbench::${name} ALIAS ${name})
  if(NOT kind STREQUAL "INTERFACE")
    target_link_libraries(${name} PRIVATE cardbench::warnings)
  endif()
  if(kind STREQUAL "SHARED")
    # All in one folder, as once installed: the card library loads the bench window from beside
    # itself.
    set_target_properties(${name} PROPERTIES
      LIBRARY_OUTPUT_DIRECTORY ${CARDBENCH_LIBRARY_DIR}
      VERSION ${PROJECT_VERSION}
      SOVERSION ${PROJECT_VERSION_MAJOR}
      INSTALL_RPATH "$ORIGIN"
      BUILD_WITH_INSTALL_RPATH ON)
  endif()
endfunction()
