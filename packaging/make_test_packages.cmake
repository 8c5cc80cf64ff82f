# cmake -DCPACK=cpack -DCONFIG=.../CPackConfig.cmake -DOUT=dir -P make_test_packages.cmake:
# the door archive and the Debian package of a build, afresh in OUT.
file(REMOVE_RECURSE "${OUT}")
execute_process(COMMAND "${CPACK}" -G "TGZ;DEB" --config "${CONFIG}" -B "${OUT}" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "cpack could not make the packages")
endif()
