#!/bin/sh
# Runs every fuzz harness of a NOVRA_FUZZ build for SECONDS each, JOBS at a
# time, and fails when any of them finds something. Each harness starts
# from a scratch copy of its seed corpus and its regression inputs, so the
# repository's corpus is not flooded; what it finds (crash-*, leak-*,
# timeout-*, oom-*) stays in its run folder, build/fuzz-run/NAME/.
# Usage: fuzz/run.sh BUILD_DIR SECONDS JOBS
set -eu
cd "$(dirname "$0")/.."

# One harness (run by the loop below through xargs).
if [ "${1:-}" = --one ]; then
  build=$2 seconds=$3 name=$4
  dir="$build/fuzz-run/$name"
  mkdir -p "$dir/corpus"
  for seeds in "fuzz/corpus/$name" "fuzz/regressions/$name"; do
    if [ -d "$seeds" ]; then cp "$seeds"/* "$dir/corpus/"; fi
  done
  # -max_len: the list harnesses pick small blocks, so long inputs buy little.
  if "$build/fuzz/fuzz-$name" "$dir/corpus" -max_total_time="$seconds" -timeout=10 \
       -rss_limit_mb=1024 -max_len=65536 -print_final_stats=1 \
       -artifact_prefix="$dir/" >"$dir/log" 2>&1; then
    echo ok >"$dir/status"
  else
    echo failed >"$dir/status"
  fi
  exit 0
fi

build=$1 seconds=$2 jobs=$3
rm -rf "$build/fuzz-run"
names=$(for f in fuzz/*_fuzz.cpp; do basename "$f" _fuzz.cpp; done)
for name in $names; do
  if [ ! -x "$build/fuzz/fuzz-$name" ]; then
    echo "missing harness $build/fuzz/fuzz-$name" >&2
    exit 1
  fi
done
echo "Fuzzing $(echo $names | wc -w) harnesses for $seconds s each, $jobs at a time"
printf '%s\n' $names | xargs -P "$jobs" -I{} sh fuzz/run.sh --one "$build" "$seconds" {}

failed=0
for name in $names; do
  dir="$build/fuzz-run/$name"
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log" | tail -n 1)
  if [ "$(cat "$dir/status")" = ok ]; then
    printf '%-16s ok      %s executions\n' "$name" "${execs:-?}"
    continue
  fi
  failed=1
  printf '%-16s FAILED  %s executions\n' "$name" "${execs:-?}"
  for found in "$dir"/crash-* "$dir"/leak-* "$dir"/timeout-* "$dir"/oom-*; do
    if [ -e "$found" ]; then echo "    found: $found"; fi
  done
  grep -m 3 -E 'ERROR: |SUMMARY: |harness check failed' "$dir/log" | sed 's/^/    /' || true
  echo "    log: $dir/log"
done
exit $failed
