#!/usr/bin/env bash
# One frame of the window at several sizes, up to 4K, on an X server of its own (Xvfb) as large:
# see window_frame.cpp. With SDL_RENDER_DRIVER=opengl (say) the accelerated renderer is timed
# instead (under Xvfb Mesa's software GL, not a graphics card).
#   bench/window_frame.sh [BUILD_DIR] [WIDTHxHEIGHT...]
set -euo pipefail
build=${1:-build/default}
shift $(( $# > 0 ? 1 : 0 ))
command -v Xvfb >/dev/null || { echo "Xvfb is not installed" >&2; exit 1; }

exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 3840x2160x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
read -r -u "$fd" display
DISPLAY=:$display SDL_VIDEODRIVER=x11 "$build/bench/window_frame" "$@"
