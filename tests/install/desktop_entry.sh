#!/bin/sh
# The desktop entry: valid by the desktop entry rules, a game that starts the window on the
# demo or on a folder it is given, and no MIME type, so that it never becomes what opens folders.
#   desktop_entry.sh DESKTOP_FILE LAUNCHER
set -eu
entry=$1 launcher=$2
fail() { echo "desktop_entry: $*" >&2; exit 1; }

desktop-file-validate "$entry" || fail "$entry is not a valid desktop entry"
# A key's value in a group of the entry (by default the entry's own).
value() {
  awk -v key="$1" -v group="[${2:-Desktop Entry}]" '
    /^\[/ { inside = ($0 == group); next }
    inside && index($0, key "=") == 1 { print substr($0, length(key) + 2) }' "$entry"
}
[ "$(value Type)" = Application ] || fail "Type is '$(value Type)'"
[ "$(value Terminal)" = false ] || fail "it asks for a terminal"
[ "$(value Icon)" = launcher ] || fail "Icon is '$(value Icon)', not the installed launcher.png"
case ";$(value Categories)" in *";Game;"*) ;; *) fail "not in the Game category" ;; esac
# Named and described in each language of the program's words, too.
for key in Name GenericName Comment Keywords; do
  [ -n "$(value "$key[es]")" ] || fail "no $key[es]: the entry is not named in Spanish"
done
grep -q '^MimeType=' "$entry" && fail "a MIME type makes it a program that opens such files: $(value MimeType)"

# launcher, the window, the demo unless a folder is given (one path: %f), and only options that
# the launcher has: `check_exec EXEC WANTED...`.
help=$("$launcher" --help)
check_exec() {
  exec_value=$1
  shift
  [ "${exec_value%% *}" = launcher ] || fail "Exec starts '${exec_value%% *}', not the launcher"
  exec_line=" ${exec_value#launcher} "
  for wanted in " --frontend window " " --demo " " %f " "$@"; do
    case $exec_line in *"$wanted"*) ;; *) fail "Exec has no${wanted%% }: $exec_line" ;; esac
  done
  for word in $exec_line; do
    case $word in
      --*) printf '%s\n' "$help" | grep -q -- "^  $word\\b" || fail "the launcher has no option $word" ;;
    esac
  done
}
check_exec "$(value Exec)"
# Its one action plays the same in full screen.
[ "$(value Actions)" = "fullscreen;" ] || fail "Actions is '$(value Actions)', not fullscreen;"
[ "$(value Name 'Desktop Action fullscreen')" = "Play full screen" ] ||
  fail "the full-screen action is named '$(value Name 'Desktop Action fullscreen')'"
check_exec "$(value Exec 'Desktop Action fullscreen')" " --fullscreen "
echo "desktop_entry: $entry starts the window on the demo or a folder (in full screen too), and claims no file type"
