# Run by cpack on the staged tree before it is packed: what a Debian package
# carries besides the installed files (the copyright file and the changelog
# in its documentation folder), and the manual page compressed as Debian
# keeps them.
set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
if(NOT IS_DIRECTORY "${root}/bin")
  set(root "${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
set(source "${CMAKE_CURRENT_LIST_DIR}")
set(docs "${root}/share/doc/ombrith")
file(MAKE_DIRECTORY "${docs}")
file(COPY_FILE "${source}/copyright" "${docs}/copyright")

function(ombrith_gzip from to)
  # No name or time in the header, so the same input packs the same.
  execute_process(COMMAND gzip -9nc "${from}" OUTPUT_FILE "${to}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "cannot compress ${from}")
  endif()
endfunction()
ombrith_gzip("${source}/changelog" "${docs}/changelog.gz")
file(GLOB pages "${root}/share/man/man6/*.6")
foreach(page IN LISTS pages)
  ombrith_gzip("${page}" "${page}.gz")
  file(REMOVE "${page}")
endforeach()
