# Run by cpack after it has packed: the door archive is written again by
# GNU tar with its members sorted by name, root the owner of each and the
# gzip header without a name or time, so that its bytes do not depend on
# the order in which the build machine's file system lists a directory.
# (The Debian package's members are sorted already.)
if(NOT CPACK_GENERATOR STREQUAL "TGZ")
  return()
endif()
get_filename_component(top "${CPACK_TEMPORARY_DIRECTORY}" NAME)
foreach(archive ${CPACK_PACKAGE_FILES})
  if(NOT archive MATCHES "\\.tar\\.gz$")
    continue()
  endif()
  execute_process(
    COMMAND tar --sort=name --owner=0 --group=0 --numeric-owner "--mtime=@${CPACK_NOVRA_SOURCE_DATE_EPOCH}"
            -C "${CPACK_TOPLEVEL_DIRECTORY}" -cf "${archive}.tar" "${top}"
    RESULT_VARIABLE failed)
  if(NOT failed)
    execute_process(COMMAND gzip -9 -n -c "${archive}.tar" OUTPUT_FILE "${archive}" RESULT_VARIABLE failed)
  endif()
  file(REMOVE "${archive}.tar")
  if(failed)
    message(FATAL_ERROR "could not write ${archive} again with sorted members")
  endif()
endforeach()
