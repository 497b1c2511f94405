#!/usr/bin/env bash
# The processor time the launcher takes while it waits at the title screen in a terminal: it
# runs in a tmux pane of its own tmux server for SECONDS (default 30), and the user and system
# time it used is read from /proc.
#   bench/terminal_idle_cpu.sh build/default/src/host/launcher [SECONDS]
set -euo pipefail
launcher=$(realpath "$1")
seconds=${2:-30}
socket="launcher-idle-$$"
pidfile=$(mktemp)
finish() {
  local socket_path
  socket_path=$(tmux -L "$socket" display-message -p '#{socket_path}' 2>/dev/null || true)
  tmux -L "$socket" kill-server 2>/dev/null || true
  [ -n "$socket_path" ] && rm -f "$socket_path"
  rm -f "$pidfile"
}
trap finish EXIT

tmux -L "$socket" -f /dev/null new-session -d -x 80 -y 25 \
  "sh -c 'echo \$\$ > $pidfile; exec $launcher --frontend terminal'"
for _ in $(seq 50); do [ -s "$pidfile" ] && break; sleep 0.1; done
sleep 1  # past the first drawing of the title screen
pid=$(cat "$pidfile")
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
before=$(ticks)
sleep "$seconds"
after=$(ticks)
hz=$(getconf CLK_TCK)
awk -v t=$((after - before)) -v hz="$hz" -v s="$seconds" \
  'BEGIN { printf "idle at the title screen: %.3f s of processor time in %d s = %.2f%% of a core\n", t / hz, s, 100 * t / hz / s }'
