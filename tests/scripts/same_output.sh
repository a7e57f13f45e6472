#!/bin/sh
# Runs one script against both builds of the plug-in, the Linux library and the Mach-O bundle,
# and fails unless they print the same: a difference is a fault of one build.
# usage: same_output.sh SCRATCH_DIR LINUX_LIBRARY BUNDLE PLUGHOST [PLUGHOST ARGUMENTS...]
scratch=$1-$QZX_SYSTEM_RELEASE linux=$2 bundle=$3
shift 3
mkdir -p "$scratch/linux/out" "$scratch/bundle/out"
plughost=$1
shift
(cd "$scratch/linux" && "$plughost" --plugin "$linux" "$@") >"$scratch/linux.txt" 2>&1 || { cat "$scratch/linux.txt"; exit 1; }
(cd "$scratch/bundle" && "$plughost" --plugin "$bundle" "$@") >"$scratch/bundle.txt" 2>&1 || { cat "$scratch/bundle.txt"; exit 1; }
diff -u "$scratch/linux.txt" "$scratch/bundle.txt" || { echo "the two builds print differently: $*"; exit 1; }
