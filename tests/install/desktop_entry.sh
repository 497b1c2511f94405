#!/bin/sh
# The desktop entry: valid by the desktop entry rules, a game that starts the window on the
# demo or on a folder it is given, and no MIME type, so that it never becomes what opens folders.
#   desktop_entry.sh DESKTOP_FILE LAUNCHER
set -eu
entry=$1 launcher=$2
fail() { echo "desktop_entry: $*" >&2; exit 1; }

desktop-file-validate "$entry" || fail "$entry is not a valid desktop entry"
value() { sed -n "s/^$1=//p" "$entry"; }
[ "$(value Type)" = Application ] || fail "Type is '$(value Type)'"
[ "$(value Terminal)" = false ] || fail "it asks for a terminal"
[ "$(value Icon)" = launcher ] || fail "Icon is '$(value Icon)', not the installed launcher.png"
case ";$(value Categories)" in *";Game;"*) ;; *) fail "not in the Game category" ;; esac
grep -q '^MimeType=' "$entry" && fail "a MIME type makes it a program that opens such files: $(value MimeType)"

# launcher, the window, the demo unless a folder is given (one path: %f), and only options that
# the launcher has.
set -- $(value Exec)
[ "$1" = launcher ] || fail "Exec starts '$1', not the launcher"
shift
exec_line=" $* "
for wanted in " --frontend window " " --demo " " %f "; do
  case $exec_line in *"$wanted"*) ;; *) fail "Exec has no${wanted%% }: $exec_line" ;; esac
done
help=$("$launcher" --help)
for word in "$@"; do
  case $word in
    --*) printf '%s\n' "$help" | grep -q -- "^  $word\\b" || fail "the launcher has no option $word" ;;
  esac
done
echo "desktop_entry: $entry starts the window on the demo or a folder, and claims no file type"
