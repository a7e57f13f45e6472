#!/bin/sh
# The layout saver's round trip: save the default layout as a script; on a layout whose
# displays have other IDs (and come in another order), change origins, modes and mirroring,
# run the saved script and read back the same bounds, modes and mirror sets; a script saved on
# the newest release (QZX_NEWEST_RELEASE) does the same on this release in the development
# environment; then change the layout
# again, unplug one display, run the saved script and see that display named as
# missing and the others restored. Scripts cannot write files, so the saved script is
# plughost's output, kept in WORKDIR (a folder per release, as the releases run at once).
# usage: save_layout.sh PLUGHOST SAVER SCRIPTS-DIR WORKDIR [PLUGHOST-OPTION...]
plughost=$1
saver=$2
dir=$3
work=$4/${QZX_PLUGIN_BUILD:+$QZX_PLUGIN_BUILD-}${QZX_SYSTEM_RELEASE:-default}
shift 4
options="$*"
other=$dir/save_layout_other_ids.json
mkdir -p "$work" || exit 1
fail() { echo "save-layout: $*"; exit 1; }
layout() { grep '^layout:' "$1" | sort; }
# shellcheck disable=SC2086  # the options are separate words
ph() { "$plughost" $options "$@"; }

ph "$saver" >"$work/saved.bas" || fail "the saver failed"
grep -q '^Dim commitLevel As Integer = ' "$work/saved.bas" || fail "no commit level variable"
ph "$dir/save_layout_describe.bas" >"$work/saved-layout.out" || fail "describe failed"
layout "$work/saved-layout.out" >"$work/before.txt"
[ "$(wc -l <"$work/before.txt")" -eq 4 ] || fail "expected four displays"

# Changed, then restored, on the other IDs.
cat "$dir/save_layout_scramble.bas" "$work/saved.bas" "$dir/save_layout_level.bas" "$dir/save_layout_describe.bas" >"$work/roundtrip.bas"
ph --displays "$other" "$work/roundtrip.bas" >"$work/roundtrip.out" || { cat "$work/roundtrip.out"; fail "the round trip failed"; }
layout "$work/roundtrip.out" >"$work/after.txt"
diff "$work/before.txt" "$work/after.txt" || fail "the restored layout differs from the saved one"
grep -q '^layout restored: 4 displays found, 0 missing, 0 changes refused$' "$work/roundtrip.out" || { cat "$work/roundtrip.out"; fail "no success line"; }
grep -q '^commit level: 1$' "$work/roundtrip.out" || fail "not committed for the session"

# The commit level is the one variable at the top: made permanent, the system records level 2.
sed 's/^Dim commitLevel As Integer = CGDisplayConfigQZX.kCGConfigureForSession$/Dim commitLevel As Integer = CGDisplayConfigQZX.kCGConfigurePermanently/' \
  "$work/roundtrip.bas" >"$work/permanent.bas"
ph --displays "$other" "$work/permanent.bas" >"$work/permanent.out" || { cat "$work/permanent.out"; fail "the permanent run failed"; }
grep -q '^commit level: 2$' "$work/permanent.out" || { cat "$work/permanent.out"; fail "not committed permanently"; }
layout "$work/permanent.out" | diff "$work/before.txt" - || fail "the permanent run restored another layout"

# Saved on the newest release, with the pixel sizes of its mode objects, and restored on this
# one, in the development environment, where the pixel sizes may be unknown: the size in
# points and the refresh rate still find each mode.
newest=${QZX_NEWEST_RELEASE:?the newest release}
ph --system "$newest" "$saver" >"$work/saved-newest.bas" || fail "the saver failed on $newest"
cat "$dir/save_layout_scramble.bas" "$work/saved-newest.bas" "$dir/save_layout_describe.bas" >"$work/across.bas"
ph --development --displays "$other" "$work/across.bas" >"$work/across.out" || { cat "$work/across.out"; fail "the script saved on $newest failed"; }
grep -q '^layout restored: 4 displays found, 0 missing, 0 changes refused$' "$work/across.out" || { cat "$work/across.out"; fail "the script saved on $newest did not restore"; }
ph --development "$dir/save_layout_describe.bas" >"$work/development.out" || fail "describe failed"
layout "$work/across.out" >"$work/across.txt"
layout "$work/development.out" | diff - "$work/across.txt" || fail "the script saved on $newest restored another layout"

# Changed again, then a display unplugged: it is named as missing, the others are restored.
cat "$dir/save_layout_scramble.bas" "$dir/save_layout_unplug.bas" "$work/saved.bas" "$dir/save_layout_describe.bas" >"$work/missing.bas"
ph --displays "$other" "$work/missing.bas" >"$work/missing.out" || { cat "$work/missing.out"; fail "the run with a missing display failed"; }
grep -q '^missing: Studio 27 (vendor 4268, model 41156, serial 2147483649) is not connected' "$work/missing.out" || { cat "$work/missing.out"; fail "the missing display is not named"; }
grep -q '^layout restored: 3 displays found, 1 missing, 0 changes refused$' "$work/missing.out" || { cat "$work/missing.out"; fail "no success line with one missing"; }
layout "$work/missing.out" >"$work/missing.txt"
grep -v ' 4268/41156/' "$work/before.txt" | diff - "$work/missing.txt" || fail "the other displays were not restored"
echo "save-layout: $(wc -l <"$work/before.txt") displays saved and restored on other IDs; a missing one named"
