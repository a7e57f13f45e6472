#!/bin/sh
# Regenerates the member reference with scripts/members and compares it with the committed one.
# usage: members_reference.sh SCRIPTS_MEMBERS PLUGHOST SCRATCH COMMITTED
generate=$1 plughost=$2 scratch=$3${QZX_PLUGIN_BUILD:+-$QZX_PLUGIN_BUILD} committed=$4
bash "$generate" "$plughost" "$scratch" || exit 1
if ! diff -u "$committed" "$scratch"; then
  echo "examples/README.md is out of date: run scripts/members and commit it"
  exit 1
fi
