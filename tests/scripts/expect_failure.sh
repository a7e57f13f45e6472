#!/bin/sh
# Runs a command that must fail: checks its exit status and that its error output matches a
# pattern (grep -E), and that it did not die of a signal.
# usage: expect_failure.sh STATUS PATTERN COMMAND [ARGS...]
expected=$1
pattern=$2
shift 2
err=$("$@" 2>&1 >/dev/null)
rc=$?
if [ "$rc" -ne "$expected" ]; then
  echo "expected exit status $expected, got $rc; stderr:"
  echo "$err"
  exit 1
fi
if ! printf '%s\n' "$err" | grep -Eq -- "$pattern"; then
  echo "stderr does not match: $pattern"
  echo "$err"
  exit 1
fi
echo "$err"
