#!/bin/sh
# Runs the benchmarks of a build folder, hw_bench, hw_fit_bench and hw_evolve_bench, and fails
# when any of them fails or when any of their lines "FIGURE ms (budget LIMIT ms)" shows a
# figure over its limit.
# Usage: run_benches.sh BUILD_FOLDER (the log of the run is left there as bench.log).
set -u
build=$1
log=$build/bench.log
: >"$log"
status=0

# The figures show as they come; the status goes round the pipe.
run() {
  { "$@"; echo $? >"$log.status"; } | tee -a "$log"
  [ "$(cat "$log.status")" = 0 ] || status=1
  rm -f "$log.status"
}
run "$build/bench/hw_bench" "$build/hardy-weinberg"
run "$build/bench/hw_fit_bench"
run "$build/bench/hw_evolve_bench"

awk '
  match($0, /[0-9.]+ ms +\(budget [0-9.]+ ms\)/) {
    split(substr($0, RSTART, RLENGTH), figures, /[ ()]+/)
    if (figures[1] + 0 > figures[4] + 0) { missed++; print "missed: " $0 } else { met++ }
  }
  END {
    printf "budgets: %d met, %d missed\n", met, missed
    exit missed > 0 || met == 0
  }' "$log" || status=1
exit $status
