#!/bin/sh
# --save-displays: a run changes origins, a mode, the mirroring and gamma and saves the displays;
# a second run on the saved layout finds them where the first left them and saves them again,
# and the second file is the first (the saved layout reads back whole). What the program
# changed for itself alone is not saved; a hot plug is; a file that cannot be written is refused
# before the script runs.
# usage: save_displays.sh PLUGHOST SCRIPTS-DIR WORKDIR
plughost=$1
dir=$2
work=$3/${QZX_PLUGIN_BUILD:+$QZX_PLUGIN_BUILD-}${QZX_SYSTEM_RELEASE:-default}
mkdir -p "$work" || exit 1
fail() { echo "save-displays: $*"; exit 1; }
rm -f "$work/first.json" "$work/second.json"
"$plughost" --quiet --save-displays "$work/first.json" "$dir/save_displays_change.bas" || fail "the change failed"
"$plughost" --quiet --displays "$work/first.json" --save-displays "$work/second.json" "$dir/save_displays_check.bas" ||
  fail "the saved layout did not keep the changes"
cmp "$work/first.json" "$work/second.json" || fail "the layout saved again differs"

# What a program changes for itself alone ends with it, so it is not saved: a configuration
# completed for this program only, a mode switch of each kind, a capture's mode. The file is
# the one a run without changes saves.
"$plughost" --quiet --save-displays "$work/unchanged.json" -e 'Print 1' || fail "the run without changes failed"
"$plughost" --quiet --save-displays "$work/program-only.json" "$dir/save_displays_program_only.bas" ||
  fail "the program's own changes failed"
cmp "$work/unchanged.json" "$work/program-only.json" || fail "a change for the program alone was saved"

# A file that cannot be written is refused before the script runs.
out=$("$plughost" --save-displays "$work/no-such-folder/saved.json" -e 'Print "the script ran"' 2>&1)
[ $? -eq 2 ] || fail "an unwritable file: exit status is not 2: $out"
case "$out" in
  *"the script ran"*) fail "the script ran before the file was refused: $out" ;;
  "plughost: cannot write the layout $work/no-such-folder/saved.json: No such file or directory") ;;
  *) fail "an unwritable file: $out" ;;
esac

# A hot plug is no program's change: the main display unplugged stays away, its mirror and the
# new main display saved as they are, and the file loads.
"$plughost" --quiet --save-displays "$work/unplugged.json" -e 'Simulator.Unplug(69733382)' || fail "the unplug failed"
"$plughost" --quiet --displays "$work/unplugged.json" \
  -e 'Assert CGDisplayQZX.MainDisplay.Handle = -1707402235, Str(CGDisplayQZX.MainDisplay.Handle) : Assert UBound(CGDisplayQZX.GetOnlineDisplayList) = 2' ||
  fail "the layout saved after an unplug does not load as it was left"
