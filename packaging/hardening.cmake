# The hardening Debian builds its packages with, on every optimised build
# (the release programs, the benchmarks and the tests alike, so that the
# tests run the code as it ships): position-independent programs, the strong
# stack protector, fortified C library calls and read-only relocations
# bound at start-up. Sanitizer and fuzz builds bring their own
# instrumentation; a Debug build has no optimiser for the fortified calls.
#
# Also here: no build directory in the programs (-ffile-prefix-map), so
# that two builds of one commit give the same bytes.
include(CheckCXXSourceCompiles)
include(CheckPIESupported)
include(CheckCXXCompilerFlag)

option(NOVRA_HARDENING "Build with the hardening flags of Debian packages" ON)

add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=
                    -ffile-prefix-map=${CMAKE_BINARY_DIR}/=)

if(NOT NOVRA_HARDENING OR NOVRA_SANITIZE OR NOVRA_FUZZ OR CMAKE_BUILD_TYPE STREQUAL "Debug")
  return()
endif()

# PIE, said outright (Debian's compiler makes it the default). -fPIE, not
# CMake's POSITION_INDEPENDENT_CODE: that compiles the static libraries
# with -fPIC, whose calls between functions may not be inlined, and cost
# LOKNOVR's search a tenth of its speed; these libraries only ever go into
# the programs.
check_pie_supported(OUTPUT_VARIABLE pie_message LANGUAGES CXX)
if(CMAKE_CXX_LINK_PIE_SUPPORTED)
  add_compile_options(-fPIE)
  add_link_options(-pie)
endif()

# Level 3 (sizes known only at run time too) needs GCC 12 and glibc 2.34;
# level 2 elsewhere.
set(CMAKE_REQUIRED_FLAGS "-O2 -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=3")
check_cxx_source_compiles([[
  #include <cstdio>
  #if !defined(__USE_FORTIFY_LEVEL) || __USE_FORTIFY_LEVEL < 3
  #error fortify level 3 is not available
  #endif
  int main() { return 0; }
]] NOVRA_FORTIFY_3)
unset(CMAKE_REQUIRED_FLAGS)
if(NOVRA_FORTIFY_3)
  set(NOVRA_FORTIFY_LEVEL 3)
else()
  set(NOVRA_FORTIFY_LEVEL 2)
endif()

add_compile_options(-fstack-protector-strong -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=${NOVRA_FORTIFY_LEVEL})
add_link_options(-Wl,-z,relro,-z,now)
# Stack clash probes, as newer Debian adds them. Not control-flow
# protection (CET): the C++ runtime and libvterm archives the release
# programs carry are not built for it, so the linker would drop the marks
# anyway (hardening-check runs with --nocfprotection).
check_cxx_compiler_flag(-fstack-clash-protection NOVRA_HAS_STACK_CLASH_PROTECTION)
if(NOVRA_HAS_STACK_CLASH_PROTECTION)
  add_compile_options(-fstack-clash-protection)
endif()
