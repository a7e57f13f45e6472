#!/bin/sh
# Runs a command that must fail with exactly one message: checks its exit status and that its
# whole error output is that message (nothing before or after it, no usage).
# usage: expect_message.sh STATUS MESSAGE COMMAND [ARGS...]
expected=$1
message=$2
shift 2
err=$("$@" 2>&1 >/dev/null)
rc=$?
echo "$err"
if [ "$rc" -ne "$expected" ]; then
  echo "expected exit status $expected, got $rc"
  exit 1
fi
if [ "$err" != "$message" ]; then
  echo "expected only: $message"
  exit 1
fi
