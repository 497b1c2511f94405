#!/usr/bin/env bash
# The launcher's first frame in its window against a bare SDL2 window's, on an X server of its own
# (Xvfb): see first_frame.cpp.
#   bench/first_frame.sh [BUILD_DIR] [RUNS] [LAUNCHER OPTIONS...]
set -euo pipefail
build=${1:-build/default}
runs=${2:-10}
shift $(( $# > 2 ? 2 : $# ))
command -v Xvfb >/dev/null || { echo "Xvfb is not installed" >&2; exit 1; }

exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
read -r -u "$fd" display
DISPLAY=:$display SDL_VIDEODRIVER=x11 "$build/bench/first_frame" "$build/src/app/launcher" \
  "$build/bench/bare_window" "$runs" "$@"
