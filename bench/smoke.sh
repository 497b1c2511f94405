#!/usr/bin/env bash
# Runs every benchmark program once, briefly, to show that it still builds and runs. The times
# mean nothing here and are not judged.
#   bench/smoke.sh [BUILD_DIR]   (default build/default)
set -euo pipefail
build=${1:-build/default}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
found=0
for program in "$build"/bench/*_bench; do
  [ -x "$program" ] || continue
  found=1
  if ! "$program" --benchmark_min_time=0.01 >"$log" 2>&1; then
    cat "$log" >&2
    echo "bench: $(basename "$program") failed" >&2
    exit 1
  fi
  echo "bench: $(basename "$program") ran"
done
[ "$found" -eq 1 ] || { echo "bench: no benchmark programs in $build/bench" >&2; exit 1; }
