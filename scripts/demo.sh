#!/bin/sh
# A local NOVRADEX session on the bundled example data: a door directory
# made from build/bin, the example configuration, a local DOOR.SYS (COM0:)
# and a generated list.
set -eu
BUILD=${1:-build}
ROOT=$(cd "$(dirname "$0")/.." && pwd)
RUN="$ROOT/demo-run"
rm -rf "$RUN"
mkdir -p "$RUN/door" "$RUN/bbs" "$RUN/list" "$RUN/download"
cp -r "$ROOT/$BUILD/bin/." "$RUN/door/"
sed "s|@RUN@|$RUN|g" "$ROOT/data/example/NOVRADEX.CNF" > "$RUN/door/NOVRADEX.CNF"
cp "$ROOT/data/example/DOOR.SYS" "$RUN/bbs/DOOR.SYS"
if [ -x "$RUN/door/make-novra-list" ]; then
  "$RUN/door/make-novra-list" --listings 3000 --seed 1992 > "$RUN/list/NOVRA212.LST"
fi
cd "$RUN/door"
exec ./novradex NOVRADEX.CNF "$RUN/bbs"
