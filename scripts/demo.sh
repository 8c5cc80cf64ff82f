#!/bin/sh
# A local NOVRADEX session on the bundled example data: a door directory
# made from build/bin, the example configuration, a local DOOR.SYS (COM0:)
# and a generated list.
set -eu
ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${1:-build}
case "$BUILD" in
  /*) ;;
  *) BUILD="$ROOT/$BUILD" ;;
esac
RUN=${DEMO_RUN:-"$ROOT/demo-run"}
rm -rf "$RUN"
mkdir -p "$RUN/door" "$RUN/bbs" "$RUN/list" "$RUN/download"
if [ -d "$BUILD/bin" ]; then
  cp -r "$BUILD/bin/." "$RUN/door/"
fi
sed "s|@RUN@|$RUN|g" "$ROOT/data/example/NOVRADEX.CNF" > "$RUN/door/NOVRADEX.CNF"
cp "$ROOT/data/example/DOOR.SYS" "$RUN/bbs/DOOR.SYS"

# The month's list: any NOVRA*.LST in the list directory will do.
LISTGEN="$BUILD/tools/make-novra-list"
if [ -x "$LISTGEN" ]; then
  "$LISTGEN" --listings 3000 --seed 1992 --output "$RUN/list/NOVRA212.LST"
  # The month's archive for the D command, when zip is there.
  if command -v zip >/dev/null 2>&1; then
    (cd "$RUN/list" && zip -q -X "$RUN/download/NOVRA212.ZIP" NOVRA212.LST)
  fi
else
  echo "demo: $LISTGEN is not built; no list was written." >&2
fi

cd "$RUN/door"
if [ -x ./novradex ]; then
  exec ./novradex NOVRADEX.CNF "$RUN/bbs"
fi
echo "demo: the door isn't built yet (no novradex in $RUN/door)."
echo "demo: the example door directory, drop file and list are ready in $RUN."
