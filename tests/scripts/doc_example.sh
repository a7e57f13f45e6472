#!/bin/sh
# Runs the script that a document shows and compares its output with the output the document
# shows after it, so that the example stays true: the first fenced block after the line holding
# MARKER is the script, the next fenced block its output. The script runs in SCRATCH_DIR.
# usage: doc_example.sh DOCUMENT MARKER SCRATCH_DIR PLUGHOST [PLUGHOST ARGUMENTS...]
doc=$1 marker=$2 scratch=$3${QZX_PLUGIN_BUILD:+-$QZX_PLUGIN_BUILD}${QZX_SYSTEM_RELEASE:+-$QZX_SYSTEM_RELEASE}
shift 3
rm -rf "$scratch" && mkdir -p "$scratch" || exit 1
awk -v marker="$marker" 'index($0, marker) {on = 1} on && /^```/ {n++; next} on && n == 1 {print > script}
  on && n == 3 {print > output} n >= 4 {exit}' \
  script="$scratch/example.bas" output="$scratch/expected.txt" "$doc"
[ -s "$scratch/example.bas" ] && [ -s "$scratch/expected.txt" ] || { echo "no script and output after '$marker' in $doc"; exit 1; }
(cd "$scratch" && "$@" example.bas) >"$scratch/actual.txt" || { cat "$scratch/actual.txt"; exit 1; }
diff -u "$scratch/expected.txt" "$scratch/actual.txt" || { echo "the example after '$marker' in $doc prints something else now"; exit 1; }
