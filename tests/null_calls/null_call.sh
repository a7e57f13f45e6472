#!/bin/sh
# Runs the fixture plug-in's members in plughost on the running release (QZX_SYSTEM_RELEASE):
# before 10.5, which lacks CGDisplayCopyColorSpace, each call of it ends the run with status 3
# and a message naming the function (where the calling instruction names its import slot) and
# the member; from 10.5 the same calls succeed. A fault of another kind is not taken for one.
# usage: null_call.sh PLUGHOST PLUGIN
plughost=$1 plugin=$2
failed=0
expect() { # script, status, output (stdout and stderr)
  out=$("$plughost" --no-siblings --plugin "$plugin" -e "$1" 2>&1)
  status=$?
  if [ "$status" != "$2" ] || [ "$out" != "$3" ]; then
    printf 'for %s\n  expected status %s and: %s\n  got status %s and: %s\n' "$1" "$2" "$3" "$status" "$out"
    failed=1
  fi
}
expect 'Print NullCallQZX.MainDisplay' 0 69733382
if [ "$QZX_SYSTEM_RELEASE" = 10.4 ]; then
  expect 'Print NullCallQZX.ColorSpaceOfMain' 3 \
    'plughost: the plug-in called CGDisplayCopyColorSpace, which Mac OS X 10.4 lacks (in NullCallQZX.ColorSpaceOfMain)'
  expect 'Print NullCallQZX.ThroughVariable' 3 \
    'plughost: the plug-in called address 0 (a weak import that this system release lacks, or a null function pointer) (in NullCallQZX.ThroughVariable)'
else
  expect 'Print NullCallQZX.ColorSpaceOfMain' 0 1
  expect 'Print NullCallQZX.ThroughVariable' 0 1
fi
# Any other fault goes on to the handler that was there before (the default, or the
# sanitizer's), which ends the run as it always did, without the message.
out=$("$plughost" --no-siblings --plugin "$plugin" -e 'Print NullCallQZX.ReadNull' 2>&1)
status=$?
if [ "$status" = 0 ] || [ "$status" = 3 ] || printf '%s' "$out" | grep -q 'the plug-in called'; then
  printf 'for ReadNull: expected the fault to end the run as before, got status %s and: %s\n' "$status" "$out"
  failed=1
fi
# A SIGSEGV that another process sends ends the run as it always did: the handler, finding no
# call of address 0, hands it on rather than letting the script go on.
"$plughost" --no-siblings --plugin "$plugin" -e 'While True : Wend' >/dev/null 2>&1 &
pid=$!
sleep 1
kill -SEGV "$pid"
waited=0
while kill -0 "$pid" 2>/dev/null && [ "$waited" -lt 50 ]; do
  sleep 0.2
  waited=$((waited + 1))
done
if kill -0 "$pid" 2>/dev/null; then
  kill -KILL "$pid"
  echo 'a SIGSEGV sent by kill: the run went on'
  failed=1
fi
wait "$pid"
status=$?
if [ "$status" = 0 ] || [ "$status" = 3 ]; then
  printf 'a SIGSEGV sent by kill: expected the run to end as before, got status %s\n' "$status"
  failed=1
fi
exit $failed
