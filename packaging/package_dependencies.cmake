# Run by cpack: works out the package's Depends from the program's shared
# libraries and its Recommends from the front-end modules', with
# dpkg-shlibdeps, so that apt knows render and the headless host need neither
# SDL nor ncurses.
cmake_policy(SET CMP0057 NEW)
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

# dpkg-shlibdeps reads the fields of "shlibs:Depends=a (>= 1), b" from its output.
function(ombrith_shlibdeps field out)
  set(files ${ARGN})
  list(TRANSFORM files PREPEND "-e")
  # It wants a source package's control file; an empty one will do.
  file(MAKE_DIRECTORY ${OMBRITH_PACKAGE_WORK}/debian)
  file(TOUCH ${OMBRITH_PACKAGE_WORK}/debian/control)
  # The modules use the program's own layers from the binary: no library
  # has those symbols, which is not worth a warning.
  execute_process(COMMAND dpkg-shlibdeps -O --warnings=0 -d${field} ${files}
                  WORKING_DIRECTORY ${OMBRITH_PACKAGE_WORK}
                  OUTPUT_VARIABLE output ERROR_VARIABLE error RESULT_VARIABLE status
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "dpkg-shlibdeps failed: ${error}")
  endif()
  string(REGEX REPLACE "^shlibs:${field}=" "" output "${output}")
  set(${out} "${output}" PARENT_SCOPE)
endfunction()

ombrith_shlibdeps(Depends depends ${OMBRITH_PACKAGE_BINARY})
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${depends}")
if(OMBRITH_PACKAGE_MODULES)
  ombrith_shlibdeps(Recommends recommends ${OMBRITH_PACKAGE_MODULES})
  # What the program already depends on need not be recommended again.
  string(REPLACE ", " ";" depended "${depends}")
  list(TRANSFORM depended REPLACE " .*" "")
  string(REPLACE ", " ";" recommended "${recommends}")
  set(kept)
  foreach(entry IN LISTS recommended)
    string(REGEX REPLACE " .*" "" package "${entry}")
    if(NOT package IN_LIST depended)
      list(APPEND kept "${entry}")
    endif()
  endforeach()
  list(JOIN kept ", " recommends)
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "${recommends}")
endif()
