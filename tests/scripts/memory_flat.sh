#!/bin/sh
# A loop of plug-in calls, strings, arrays and Sub calls must not grow the process: the peak
# resident size after 400000 rounds stays within 2 MB of the peak after 20000 rounds.
# usage: memory_flat.sh PLUGHOST SCRIPT   (exit 77: /usr/bin/time is missing, test skipped)
plughost=$1
script=$2
[ -x /usr/bin/time ] || { echo "no /usr/bin/time"; exit 77; }
peak() {
  /usr/bin/time -f %M "$plughost" --quiet -e "$(sed "s/ROUNDS/$1/" "$script")" 2>&1 >/dev/null | tail -n 1
}
small=$(peak 20000) || exit 1
large=$(peak 400000) || exit 1
echo "peak resident size: $small KB after 20000 rounds, $large KB after 400000"
case $small$large in *[!0-9]*|'') echo "plughost failed"; exit 1;; esac
[ $((large - small)) -le 2048 ]
