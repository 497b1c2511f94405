#!/usr/bin/env bash
# The hand-off to a DOS game in the window, on an X server of its own (Xvfb): see dos_handoff.cpp.
#   bench/dos_handoff.sh [BUILD_DIR] [RUNS] [LAUNCHER OPTIONS...]
set -euo pipefail
build=${1:-build/default}
runs=${2:-5}
shift $(( $# > 2 ? 2 : $# ))
command -v Xvfb >/dev/null || { echo "Xvfb is not installed" >&2; exit 1; }
command -v dosbox >/dev/null || { echo "DOSBox is not installed" >&2; exit 1; }

exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
read -r -u "$fd" display
DISPLAY=:$display SDL_VIDEODRIVER=x11 "$build/bench/dos_handoff" "$build/src/app/launcher" \
  "$build/bench/green_game.com" "$build/demo" "$runs" "$@"
