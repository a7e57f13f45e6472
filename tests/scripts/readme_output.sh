#!/bin/sh
# Runs a script and compares its output with the first fenced block that follows the README
# line holding MARKER, so that an output the README shows stays true.
# usage: readme_output.sh README MARKER SCRATCH_DIR PLUGHOST [PLUGHOST ARGUMENTS...]
readme=$1 marker=$2 scratch=$3${QZX_PLUGIN_BUILD:+-$QZX_PLUGIN_BUILD}
shift 3
mkdir -p "$scratch"
awk -v marker="$marker" 'index($0, marker) {on = 1; next} on && /^```/ {n++; next} on && n == 1 {print} n >= 2 {exit}' \
  "$readme" >"$scratch/expected.txt"
[ -s "$scratch/expected.txt" ] || { echo "no output block after '$marker' in $readme"; exit 1; }
"$@" >"$scratch/actual.txt" || exit 1
diff -u "$scratch/expected.txt" "$scratch/actual.txt" || { echo "the README shows another output than '$*' prints now"; exit 1; }
