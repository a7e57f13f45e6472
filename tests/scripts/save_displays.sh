#!/bin/sh
# --save-displays: a run changes origins, a mode, the mirroring and gamma and saves the displays;
# a second run on the saved layout finds them where the first left them and saves them again,
# and the second file is the first (the saved layout reads back whole).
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
