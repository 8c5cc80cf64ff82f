# Run by cpack after the install step, before it packs.
#
# For the Debian package the door directory is laid out as Debian keeps
# files: the programs in /usr/lib/novradex (the install prefix) with links
# in /usr/bin, the shipped screens and examples in /usr/share/novradex (from
# where novradex-setup copies them into the sysop's door directory), the
# documents in /usr/share/doc/novradex and the man pages, gzipped, in the
# man path.
#
# For both packages every file then gets the commit's time and a mode that
# does not depend on the umask, so that two builds of one commit pack the
# same bytes.
cmake_policy(SET CMP0057 NEW)  # IN_LIST
set(root "${CPACK_TEMPORARY_DIRECTORY}")
# string(TIMESTAMP) reads it.
set(ENV{SOURCE_DATE_EPOCH} "${CPACK_NOVRA_SOURCE_DATE_EPOCH}")

# A Debian changelog made from CHANGES: "1.0.0" heads a release, "- " an
# entry, indented lines continue it. A released version's heading carries
# its day, "1.0.0 (Mon, 21 Dec 2026)"; the newest may go without, and
# takes the commit's time.
function(novra_debian_changelog changes out)
  string(TIMESTAMP now "%a, %d %b %Y %H:%M:%S +0000" UTC)
  # Read whole and cut at line ends by hand: as a CMake list, a ";" would
  # cut a line and a "[" would glue the lines after it together.
  file(READ "${changes}" all)
  string(ASCII 1 semicolon)
  string(ASCII 2 open_bracket)
  string(ASCII 3 close_bracket)
  string(REPLACE ";" "${semicolon}" all "${all}")
  string(REPLACE "[" "${open_bracket}" all "${all}")
  string(REPLACE "]" "${close_bracket}" all "${all}")
  string(REPLACE "\n" ";" lines "${all}")
  set(text "")
  set(open OFF)
  foreach(line IN LISTS lines)
    if(line MATCHES "^([0-9]+\\.[0-9]+\\.[0-9]+)( \\(([A-Z][a-z][a-z], [0-9][0-9]? [A-Z][a-z][a-z] [0-9][0-9][0-9][0-9])\\))?$")
      set(version "${CMAKE_MATCH_1}")
      set(day "${CMAKE_MATCH_3}")
      if(open)
        string(APPEND text "\n -- ${CPACK_DEBIAN_PACKAGE_MAINTAINER}  ${date}\n\n")
      endif()
      if(day STREQUAL "")
        set(date "${now}")
      else()
        set(date "${day} 00:00:00 +0000")
      endif()
      string(APPEND text "${CPACK_PACKAGE_NAME} (${version}) unstable; urgency=medium\n\n")
      set(open ON)
    elseif(open AND line MATCHES "^- (.*)$")
      string(APPEND text "  * ${CMAKE_MATCH_1}\n")
    elseif(open AND line MATCHES "^  +(.*)$")
      string(APPEND text "    ${CMAKE_MATCH_1}\n")
    endif()
  endforeach()
  if(open)
    string(APPEND text "\n -- ${CPACK_DEBIAN_PACKAGE_MAINTAINER}  ${date}\n")
  endif()
  string(REPLACE "${semicolon}" ";" text "${text}")
  string(REPLACE "${open_bracket}" "[" text "${text}")
  string(REPLACE "${close_bracket}" "]" text "${text}")
  file(WRITE "${out}" "${text}")
endfunction()

function(novra_gzip from to)
  execute_process(COMMAND gzip -9 -n -c "${from}" OUTPUT_FILE "${to}" RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip failed on ${from}")
  endif()
  file(REMOVE "${from}")
endfunction()

if(CPACK_GENERATOR STREQUAL "DEB")
  set(lib "${root}${CPACK_NOVRA_DEB_PREFIX}")
  set(share "${root}/usr/share/novradex")
  set(doc "${root}/usr/share/doc/novradex")
  file(MAKE_DIRECTORY "${root}/usr/bin" "${share}" "${doc}")

  # Relative links, as Debian wants them within /usr: the door takes the
  # directory its program really lives in as its own, and /proc/self/exe
  # resolves the link.
  foreach(command ${CPACK_NOVRA_COMMANDS})
    file(CREATE_LINK "../lib/novradex/${command}" "${root}/usr/bin/${command}" SYMBOLIC)
  endforeach()

  file(GLOB pages RELATIVE "${lib}/share/man" "${lib}/share/man/man*/*")
  foreach(page ${pages})
    get_filename_component(section "${page}" DIRECTORY)
    file(MAKE_DIRECTORY "${root}/usr/share/man/${section}")
    file(RENAME "${lib}/share/man/${page}" "${root}/usr/share/man/${page}")
    novra_gzip("${root}/usr/share/man/${page}" "${root}/usr/share/man/${page}.gz")
  endforeach()
  file(REMOVE_RECURSE "${lib}/share")

  # The copyright file replaces LICENSE; the changelog, CHANGES.
  file(COPY_FILE "${CPACK_NOVRA_COPYRIGHT}" "${doc}/copyright")
  file(REMOVE "${lib}/LICENSE")
  novra_debian_changelog("${lib}/CHANGES" "${doc}/changelog")
  file(REMOVE "${lib}/CHANGES")
  novra_gzip("${doc}/changelog" "${doc}/changelog.gz")
  file(RENAME "${lib}/README.md" "${doc}/README.md")
  if(EXISTS "${lib}/docs")
    file(RENAME "${lib}/docs" "${doc}/docs")
  endif()

  file(MAKE_DIRECTORY "${root}/usr/share/lintian/overrides")
  file(COPY_FILE "${CPACK_NOVRA_LINTIAN_OVERRIDES}" "${root}/usr/share/lintian/overrides/novradex")

  # What is left beside the programs is the door's data.
  file(GLOB entries RELATIVE "${lib}" "${lib}/*")
  foreach(entry ${entries})
    if(NOT entry IN_LIST CPACK_NOVRA_LIB_FILES)
      file(RENAME "${lib}/${entry}" "${share}/${entry}")
    endif()
  endforeach()
endif()

execute_process(COMMAND chmod -R u+rwX,go+rX,go-w "${root}" RESULT_VARIABLE failed)
if(NOT failed)
  execute_process(COMMAND find "${root}" -exec touch -h -d "@${CPACK_NOVRA_SOURCE_DATE_EPOCH}" {} +
                  RESULT_VARIABLE failed)
endif()
if(failed)
  message(FATAL_ERROR "could not set the times and modes of ${root}")
endif()
