#!/usr/bin/env bash
# Whole-process figures of the headless launcher: wall time (hyperfine) and peak resident memory
# (GNU time) of the ESC run. Run by hand on a quiet machine; nothing here passes or fails.
#   bench/whole_process.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build/default}
launcher=$build/src/host/launcher
game=$(mktemp -d)
trap 'rm -rf "$game"' EXIT

esc_run=("$launcher" --frontend headless --dir "$game" --keys esc)

echo "== headless ESC run: wall time"
hyperfine --warmup 5 --runs 50 -N "${esc_run[*]}"

echo "== headless ESC run: peak resident memory"
for _ in 1 2 3; do
  /usr/bin/time -f "%M KiB peak, %e s wall" "${esc_run[@]}"
done
