"""Reads callgrind dumps written with --compress-strings=no --compress-pos=no: the self cost
(instructions) of each ELF object and function, and the calls made from one object to named
functions, with the object each callee lies in."""

import collections


class Dump:
    def __init__(self, path):
        self.trigger = ""
        self.summary = None
        self.by_object = collections.Counter()
        self.by_function = collections.Counter()  # (object, function) -> self cost
        self.calls = collections.Counter()  # (caller object, callee function) -> call count
        # (caller object, callee object, callee function) -> call count
        self.calls_to = collections.Counter()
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
                    self.calls[(ob, cfn)] += count
                    # A callee without its own cob= line lies in the caller's object.
                    self.calls_to[(ob, cob or ob, cfn)] += count
                    cob = None
                    after_calls = True
                elif line.startswith("desc: Trigger: Client Request: "):
                    self.trigger = line[len("desc: Trigger: Client Request: "):]
                elif line.startswith("summary:"):
                    self.summary = int(line.split()[1])
