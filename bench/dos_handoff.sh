#!/usr/bin/env bash
# The hand-off to a DOS game in the window, on an X server of its own (Xvfb), with a window
# manager (openbox) when --wm is given: see dos_handoff.cpp.
#   bench/dos_handoff.sh [--wm] [BUILD_DIR] [RUNS] [HOLDS] [OTHER LAUNCHER...]
# HOLDS: the seconds picture 96 is shown before its key, comma-separated (default 0.2,2). Other
# launchers (a build of earlier code, say) run in turn with the build's, in the same run.
set -euo pipefail
wm=false
if [ "${1:-}" = --wm ]; then
  wm=true
  shift
fi
build=${1:-build/default}
runs=${2:-5}
holds=${3:-0.2,2}
shift $(( $# > 3 ? 3 : $# ))
command -v Xvfb >/dev/null || { echo "Xvfb is not installed" >&2; exit 1; }
command -v dosbox >/dev/null || { echo "DOSBox is not installed" >&2; exit 1; }
$wm && { command -v openbox >/dev/null || { echo "openbox is not installed" >&2; exit 1; }; }

exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
pids=$xvfb
trap 'kill $pids 2>/dev/null || true' EXIT
read -r -u "$fd" display
export DISPLAY=:$display SDL_VIDEODRIVER=x11
if $wm; then
  openbox >/dev/null 2>&1 &
  pids="$! $pids"
  sleep 1
fi
"$build/bench/dos_handoff" "$build/bench/green_game.com" "$build/demo" "$runs" "$holds" \
  "$build/src/app/launcher" "$@"
