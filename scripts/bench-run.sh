#!/bin/sh
# Runs one benchmark tool with its output (standard error too) on the
# terminal and appended to LOG. A pipe into tee would hide the tool's exit
# status, so a tool that fails leaves "FAILED|<status>|<command>" in the
# log, and bench-table.sh then fails `make bench` after printing the table.
# Usage: sh scripts/bench-run.sh LOG COMMAND [ARG...]
set -u
log=${1:?usage: bench-run.sh LOG COMMAND [ARG...]}
shift
{
  "$@" 2>&1
  status=$?
  if [ "$status" -ne 0 ]; then echo "FAILED|$status|$*"; fi
} | tee -a "$log"
