# Read by cpack once per generator: the package installs the door
# directory under its prefix, the archive at its top folder.
if(CPACK_GENERATOR STREQUAL "DEB")
  set(CPACK_PACKAGING_INSTALL_PREFIX "${CPACK_NOVRA_DEB_PREFIX}")
endif()
