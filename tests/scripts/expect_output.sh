#!/bin/sh
# Runs a command that must succeed and print exactly the expected text.
# usage: expect_output.sh EXPECTED COMMAND [ARGS...]
expected=$1
shift
out=$("$@")
rc=$?
echo "$out"
if [ "$rc" -ne 0 ]; then
  echo "expected exit status 0, got $rc"
  exit 1
fi
if [ "$out" != "$expected" ]; then
  echo "expected: $expected"
  exit 1
fi
