"""Reads callgrind dumps written with --compress-strings=no --compress-pos=no: the self cost
(instructions) of each ELF object and function, and the calls made from each function to
named functions, with the objects both lie in; and the run of the harness that writes them.
Code outside any ELF object (the Mach-O bundle, mapped by the system's loader) has the object
"???" and functions named by address ("0x00012340")."""

import collections
import os
import subprocess
import sys


class Dump:
    def __init__(self, path):
        self.trigger = ""
        self.summary = None
        self.by_object = collections.Counter()
        self.by_function = collections.Counter()  # (object, function) -> self cost
        # (caller object, caller function, callee object, callee function) -> call count
        self.calls_from = collections.Counter()
        self._read(path)

    @property
    def total(self):
        return sum(self.by_object.values())

    def _read(self, path):
        ob = fn = None
        cob = cfn = None
        after_calls = False
        with open(path, encoding="utf-8", errors="replace") as lines:
            for line in lines:
                line = line.rstrip("\n")
                if not line or line.startswith("#"):
                    continue
                head = line[0]
                if head.isdigit() or head in "+-*":
                    if after_calls:  # the inclusive cost of a call, not the caller's own
                        after_calls = False
                        continue
                    parts = line.split()
                    if len(parts) >= 2:
                        cost = int(parts[1])
                        self.by_object[ob] += cost
                        self.by_function[(ob, fn)] += cost
                    continue
                key, _, value = line.partition("=")
                if key == "ob":
                    ob = value
                elif key == "fn":
                    fn = value
                elif key == "cob":
                    cob = value
                elif key == "cfn":
                    cfn = value
                elif key == "calls":
                    count = int(value.split()[0])
                    # A callee without its own cob= line lies in the caller's object.
                    self.calls_from[(ob, fn, cob or ob, cfn)] += count
                    cob = None
                    after_calls = True
                elif line.startswith("desc: Trigger: Client Request: "):
                    self.trigger = line[len("desc: Trigger: Client Request: "):]
                elif line.startswith("summary:"):
                    self.summary = int(line.split()[1])


def run_harness(build, args, out, what):
    """Runs the harness of `build` with `args` under callgrind on the newest release, its dumps
    named after `out`; the harness's output lines, split at tabs. Ends the run when the harness
    fails."""
    harness = os.path.join(build, "bench", "qzx_bench")
    with open(os.path.join(build, "bench", "framework_dir.txt")) as f:
        framework = f.read().strip()  # the newest release's system library, as the build gives it
    command = ["valgrind", "--tool=callgrind", "--compress-strings=no", "--compress-pos=no",
               "--dump-instr=no", "--callgrind-out-file=" + out, harness] + args
    done = subprocess.run(command, env=dict(os.environ, LD_LIBRARY_PATH=framework),
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if done.returncode != 0:
        sys.stderr.write(done.stderr)
        sys.exit("bench: %s failed (status %d)" % (what, done.returncode))
    return [line.split("\t") for line in done.stdout.splitlines()]
