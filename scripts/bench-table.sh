#!/bin/sh
# Prints the ROW lines of a `make bench` log as one Markdown table:
#   ROW|<what>|<size or case>|<ratio>|<goal>|<verdict>
# (goal and verdict "-": a figure shown for comparison, with no goal)
# Usage: sh scripts/bench-table.sh build-bench/bench.log
# Fails when the log has none, or when a benchmark found counts that differ
# from its plain reference ("COUNT DIFFERS"), or when a benchmark tool
# itself failed ("FAILED", written by bench-run.sh).
set -eu
log=${1:?usage: bench-table.sh BENCH_LOG}
if [ ! -r "$log" ]; then
  echo "bench-table.sh: cannot read $log" >&2
  exit 1
fi
awk -F'|' '
  $1 == "ROW" && NF == 6 {
    if (!rows++) {
      print "| What | Size or case | Ratio | Goal | Verdict |"
      print "|---|---|---|---|---|"
    }
    printf "| %s | %s | %s | %s | %s |\n", $2, $3, $4, $5, $6
    if ($6 != "ok" && $6 != "-") missed++
    if ($6 != "-") goals++
  }
  END {
    if (!rows) { print "no ROW lines in the log" > "/dev/stderr"; exit 1 }
    if (missed) printf "\n%d of %d rows miss their goal.\n", missed, goals
  }
' "$log"
if grep -q '^COUNT DIFFERS' "$log"; then
  echo "bench-table.sh: a search found other counts than its plain reference:" >&2
  grep '^COUNT DIFFERS' "$log" >&2
  exit 1
fi
if grep -q '^FAILED|' "$log"; then
  echo "bench-table.sh: a benchmark tool failed (its own message is in the log above it):" >&2
  grep '^FAILED|' "$log" >&2
  exit 1
fi
