# Run by cpack after the install step, before it packs: for the Debian
# package, the commands go into /usr/bin as links to the door directory
# and the man pages into the man path, compressed as Debian keeps them.
if(NOT CPACK_GENERATOR STREQUAL "DEB")
  return()
endif()

set(root "${CPACK_TEMPORARY_DIRECTORY}")
set(door "${root}${CPACK_NOVRA_DEB_PREFIX}")

# Links, not copies: the door takes the directory its program really lives
# in as its own, and /proc/self/exe resolves the link to the door directory.
file(MAKE_DIRECTORY "${root}/usr/bin")
foreach(command ${CPACK_NOVRA_COMMANDS})
  file(CREATE_LINK "${CPACK_NOVRA_DEB_PREFIX}/${command}" "${root}/usr/bin/${command}" SYMBOLIC)
endforeach()

file(GLOB pages RELATIVE "${door}/share/man" "${door}/share/man/man*/*")
foreach(page ${pages})
  get_filename_component(section "${page}" DIRECTORY)
  file(MAKE_DIRECTORY "${root}/usr/share/man/${section}")
  execute_process(COMMAND gzip -9 -n -c "${door}/share/man/${page}"
                  OUTPUT_FILE "${root}/usr/share/man/${page}.gz" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip failed on ${page}")
  endif()
endforeach()
file(REMOVE_RECURSE "${door}/share/man")
file(GLOB left "${door}/share/*")
if(NOT left)
  file(REMOVE_RECURSE "${door}/share")
endif()
