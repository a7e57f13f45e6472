#!/bin/sh
# Runs the commands of the first fenced block after the README line holding MARKER, as a user
# would from the project root, and compares what they print with the next fenced block, so that
# a sequence of runs the README shows stays true. The commands run in SCRATCH_DIR, where
# build/tools/plughost/plughost is PLUGHOST and examples/ the project's own.
# usage: readme_commands.sh README MARKER PLUGHOST SOURCE_DIR SCRATCH_DIR
readme=$1 marker=$2 plughost=$3 source=$4 scratch=$5${QZX_PLUGIN_BUILD:+-$QZX_PLUGIN_BUILD}
rm -rf "$scratch" && mkdir -p "$scratch/build/tools/plughost" || exit 1
ln -s "$plughost" "$scratch/build/tools/plughost/plughost" && ln -s "$source/examples" "$scratch/examples" || exit 1
awk -v marker="$marker" 'index($0, marker) {on = 1; next} on && /^```/ {n++; next}
  on && n == 1 {print > commands} on && n == 3 {print > output} n >= 4 {exit}' \
  commands="$scratch/commands.sh" output="$scratch/expected.txt" "$readme"
[ -s "$scratch/commands.sh" ] && [ -s "$scratch/expected.txt" ] || { echo "no commands and output after '$marker' in $readme"; exit 1; }
(cd "$scratch" && sh -e commands.sh) >"$scratch/actual.txt" || { echo "the README's commands after '$marker' failed"; exit 1; }
diff -u "$scratch/expected.txt" "$scratch/actual.txt" || { echo "the README's commands after '$marker' print something else now"; exit 1; }
