#!/bin/sh
# Checks for every tool and Debian package the build, the demo and the tests
# need, and installs the missing ones with apt-get when run as root.
set -eu

# command-or-file  package
NEEDS='
cmake cmake
g++ g++
ninja ninja-build
pkg-config pkg-config
/usr/include/gtest/gtest.h libgtest-dev
/usr/src/googletest googletest
/usr/include/vterm.h libvterm-dev
zip zip
unzip unzip
arj arj
sz lrzsz
tmux tmux
socat socat
telnet telnet
man man-db
groff groff-base
dpkg-shlibdeps dpkg-dev
readelf binutils
'
# `deps.sh fuzz` (make fuzz): clang and its libFuzzer runtime as well.
if [ "${1:-}" = fuzz ]; then
  NEEDS="$NEEDS
clang++ clang
/usr/lib/llvm-14/lib/clang/14.0.6/lib/linux/libclang_rt.fuzzer-x86_64.a libclang-rt-14-dev
"
fi

missing=""
echo "$NEEDS" | while read -r what pkg; do
  [ -z "$what" ] && continue
  case "$what" in
    /*) [ -e "$what" ] && continue ;;
    *) command -v "$what" >/dev/null 2>&1 && continue ;;
  esac
  echo "$pkg"
done > /tmp/novra-missing.$$ || true
missing=$(sort -u /tmp/novra-missing.$$ | tr '\n' ' ')
rm -f /tmp/novra-missing.$$

[ -z "$missing" ] && exit 0

if [ "$(id -u)" = 0 ]; then
  echo "Installing: $missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y --no-install-recommends $missing || {
    apt-get update && apt-get install -y --no-install-recommends $missing
  }
else
  echo "Missing packages: $missing" >&2
  echo "Install them with:" >&2
  echo "  sudo apt-get install -y $missing" >&2
  exit 1
fi
