#!/usr/bin/env bash
# The processor time the launcher takes while it waits at the title screen in a terminal: it
# runs in a tmux pane of its own tmux server for SECONDS (default 30), and the user and system
# time it used is read from /proc.
#   bench/terminal_idle_cpu.sh build/default/src/app/launcher [SECONDS]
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
# Nanoseconds on a processor and times put on one (each wake-up), over the launcher's threads.
cpu_ns() { cat /proc/"$pid"/task/*/schedstat | awk '{ sum += $1 } END { print sum }'; }
runs() { cat /proc/"$pid"/task/*/schedstat | awk '{ sum += $3 } END { print sum }'; }
before=$(cpu_ns)
runs_before=$(runs)
sleep "$seconds"
after=$(cpu_ns)
runs_after=$(runs)
awk -v t=$((after - before)) -v w=$((runs_after - runs_before)) -v s="$seconds" \
  'BEGIN { printf "idle at the title screen: %.3f s of processor time in %d s = %.3f%% of a core, %.1f wake-ups a second\n",
           t / 1e9, s, 100 * t / 1e9 / s, w / s }'
