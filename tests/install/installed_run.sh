#!/bin/sh
# The installed program runs from wherever it was installed, without the build tree: installs
# the build into a new prefix, runs the demo from there in both modes to the exit screen, and
# checks what a moved or misled launcher says.
#   installed_run.sh BUILD_DIR
set -eu
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "installed_run: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$work/prefix" >/dev/null
launcher=$work/prefix/bin/launcher
for file in bin/dmpic share/launcher/demo/zk2.exe share/launcher/demo/dm96.v \
            share/launcher/demo/dm97.c share/applications/launcher.desktop \
            share/icons/hicolor/48x48/apps/launcher.png share/doc/launcher/LICENSE \
            share/launcher/demo-dos/ZK2.EXE share/launcher/demo-dos/dm97.c; do
  [ -e "$work/prefix/$file" ] || fail "the install has no $file"
done
find "$work/prefix" -name '*.cmake' -o -name CMakeFiles | grep . && fail "build files installed"

# Each mode to the continuation and exit screens, from a folder that is neither the build's
# nor the install's.
mkdir "$work/elsewhere"
for choice in a b; do
  (cd "$work/elsewhere" &&
   env DISPLAY= WAYLAND_DISPLAY= ZK2_EXIT_CODE=1 "$launcher" --demo --frontend headless \
     --keys "$choice,k,c" --record "rec-$choice" --trace "trace-$choice.txt" </dev/null) ||
    fail "the installed demo run with $choice ended with status $?"
  trace=$work/elsewhere/trace-$choice.txt
  grep -q '^int21 ah=4b al=00 name="zk2.exe" -> cf=0$' "$trace" || fail "$choice: the game did not start"
  grep -q '^int21 ah=4d -> ax=0001$' "$trace" || fail "$choice: the game's return code was not 1"
  last=$(tail -n 1 "$trace")
  case $last in
    "snapshot "*" text end") ;;
    *) fail "$choice: the run did not end on the exit screen: $last" ;;
  esac
  number=$(echo "$last" | cut -d' ' -f2)
  [ -s "$work/elsewhere/rec-$choice/$number.png" ] || fail "$choice: no picture of the exit screen"
done
mode_lines=$(grep -c -E '^int10 ah=00 al=(04|13)$' "$work/elsewhere/trace-a.txt" \
             "$work/elsewhere/trace-b.txt" | tr '\n' ' ')
case $mode_lines in
  *trace-a.txt:1*trace-b.txt:1*) ;;
  *) fail "CGA and MCGA were not each set once: $mode_lines" ;;
esac

# A game directory given wins over --demo, as the desktop entry relies on; one with none of the
# episode's files is told so first, by its whole path.
mkdir "$work/own"
(cd "$work/elsewhere" && "$launcher" --demo ../own --frontend headless --keys esc \
   --trace own.txt </dev/null 2>own-said.txt) || fail "--demo DIR ended with status $?"
grep -q 'zk2' "$work/elsewhere/own.txt" && fail "--demo DIR ran the demo"
[ "$(head -n 1 "$work/elsewhere/own-said.txt")" = "launcher: no episode here: no dm96/dm97 pictures and no zk2.exe in $work/own; pick the episode's folder (launcher FOLDER)" ] ||
  fail "an empty folder was not told first: $(cat "$work/elsewhere/own-said.txt")"

# Moved alone, the program says where it looked for the demo.
mkdir "$work/alone"
cp "$launcher" "$work/alone/launcher"
if "$work/alone/launcher" --demo --frontend headless --keys esc </dev/null 2>"$work/said"; then
  fail "--demo without an installed demo succeeded"
fi
grep -q "^launcher: --demo: no demo directory installed with the launcher (looked in $work/share/launcher/demo" \
  "$work/said" || fail "unexpected message: $(cat "$work/said")"
echo "installed_run: the installed launcher and its demo run from $work/prefix"
