#!/usr/bin/env bash
# The window front end's processor time while the launcher waits at its menu: the launcher runs
# in its window on an X server of its own (Xvfb), and the processor time of all its threads is
# read from /proc over SECONDS seconds (default 10), after a second to settle.
#   bench/window_idle_cpu.sh [build/default/src/app/launcher] [SECONDS] [extra launcher options]
set -euo pipefail
launcher=${1:-build/default/src/app/launcher}
seconds=${2:-10}
shift $(( $# > 2 ? 2 : $# ))
command -v Xvfb >/dev/null || { echo "Xvfb is not installed" >&2; exit 1; }

exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
read -r -u "$fd" display
trap 'kill $launcher_pid $xvfb 2>/dev/null || true' EXIT
DISPLAY=:$display "$launcher" --frontend window "$@" >/dev/null 2>&1 &
launcher_pid=$!
sleep 1

# Nanoseconds on a processor and times put on one (each wake-up), summed over the launcher's
# threads (SDL's and the renderer's too).
cpu_ns() { cat /proc/"$launcher_pid"/task/*/schedstat | awk '{ sum += $1 } END { print sum }'; }
runs() { cat /proc/"$launcher_pid"/task/*/schedstat | awk '{ sum += $3 } END { print sum }'; }
before=$(cpu_ns)
runs_before=$(runs)
start=$(date +%s.%N)
sleep "$seconds"
after=$(cpu_ns)
runs_after=$(runs)
end=$(date +%s.%N)
awk -v t="$((after - before))" -v w="$((runs_after - runs_before))" -v s="$start" -v e="$end" \
  'BEGIN { printf "idle at the menu: %.2f%% of one core, %.1f wake-ups a second over %.1f s\n",
           100 * t / 1e9 / (e - s), w / (e - s), e - s }'
