#!/usr/bin/env bash
# Whole-process figures of the headless launcher: wall time (hyperfine) and peak resident memory
# (GNU time) of the ESC run, and of the full run in each graphics mode: the beep, both pictures
# (whole-screen pictures written here) and a game that exits at once. Run by hand on a quiet
# machine; nothing here passes or fails.
#   bench/whole_process.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build/default}
launcher=$build/src/app/launcher
empty=$(mktemp -d)
game=$(mktemp -d)
trap 'rm -rf "$empty" "$game"' EXIT

# A picture of 25 x 40 cells: the header and 32 colour entries as one literal block, then the
# pixel data (40,000 bytes of planes or 16,000 packed bytes) as runs of 255 bytes, then the end.
write_picture() {
  local file=$1 pixel_bytes=$2 left
  {
    printf '\x00\x63\x19\x28\x20'
    head -c 96 /dev/zero | tr '\0' '\025'
    for ((left = pixel_bytes; left > 0; left -= 255)); do
      printf "\\x$(printf %02x $((left < 255 ? left : 255)))\\x$(printf %02x $((left / 255 % 2 ? 0x55 : 0xAA)))"
    done
    printf '\x00\x00'
  } >"$file"
}
for n in 96 97; do
  write_picture "$game/dm$n.v" 40000
  write_picture "$game/dm$n.c" 16000
done
cp /bin/true "$game/zk2.exe"  # a host program that ends at once with exit code 0

esc_run=("$launcher" --frontend headless --dir "$empty" --keys esc)
mcga_run=("$launcher" --frontend headless --dir "$game" --keys b,k)
cga_run=("$launcher" --frontend headless --dir "$game" --keys a,k)

# The full runs must show both pictures and say nothing.
for run in mcga_run cga_run; do
  declare -n command=$run
  if ! errors=$("${command[@]}" 2>&1 >/dev/null) || [ -n "$errors" ]; then
    echo "bench: ${command[*]}: $errors" >&2
    exit 1
  fi
done

for run in esc_run mcga_run cga_run; do
  declare -n command=$run
  echo "== ${run%_run} run: wall time"
  hyperfine --warmup 5 --runs 50 -N "${command[*]}"
  echo "== ${run%_run} run: peak resident memory"
  for _ in 1 2 3; do
    /usr/bin/time -f "%M KiB peak, %e s wall" "${command[@]}"
  done
done
