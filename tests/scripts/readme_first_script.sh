#!/bin/sh
# Runs the first script shown in the README and compares its output with the output the README
# shows after it, so that the README's example stays true.
# usage: readme_first_script.sh README PLUGHOST SCRATCH_DIR
readme=$1 plughost=$2 scratch=$3${QZX_PLUGIN_BUILD:+-$QZX_PLUGIN_BUILD}
mkdir -p "$scratch"
# The first two fenced blocks after the line that names first.bas: the script, then its output.
awk '/`first.bas`/ {on = 1} on && /^```/ {n++; next} on && n == 1 {print > script} on && n == 3 {print > output} n >= 4 {exit}' \
  script="$scratch/first.bas" output="$scratch/expected.txt" "$readme"
[ -s "$scratch/first.bas" ] && [ -s "$scratch/expected.txt" ] || { echo "no first script found in $readme"; exit 1; }
"$plughost" "$scratch/first.bas" >"$scratch/actual.txt" || exit 1
diff -u "$scratch/expected.txt" "$scratch/actual.txt" || { echo "the README's first script prints something else now"; exit 1; }
