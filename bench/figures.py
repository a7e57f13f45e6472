"""Runs the harness under callgrind, each suite once with the bundle and once with the Linux
library, reads each figure's dump and prints the goals with both builds' figures, then the
figures of context, ending with the count of goals met; with --write it also writes the
report to bench/RESULTS.md.

    python3 bench/figures.py [--write] [BUILD_DIR]     (default: build-bench)

Each figure comes from one dump of one run: the instructions of the whole operation and those
of the plug-in's own code (the Linux library's ELF object, or the range the system's loader
mapped the bundle at); everything else (the harness and the static stand-in host in the
executable, the stand-in system library, libc, libstdc++, libffi, the loader) is outside the
plug-in."""

import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import callgrind_costs  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SPREAD_GOAL = 0.10
# Goals on the plug-in's own instructions in the bundle, at most: per entry, per call.
CFDICTIONARYRB_GOAL = 300
NEWCFDICTIONARY_GOAL = 400
BOUNDS_GOAL = 50
SHORT_STRING_GOAL = 75    # CFString2RBString under 100 units
# AvailableModes in the bundle per call when its goal was set (commit f9f0480); the goal is a
# third below it.
AVAILABLE_MODES_BEFORE = 20231
AVAILABLE_MODES_GOAL = AVAILABLE_MODES_BEFORE * 2 / 3
# The floor of each figure estimated when the goals were set: every host and system call the
# conversion rules prescribe, made as one indirect call through a slot resolved once.
FLOORS = {"CFDictionaryRB": 290, "NewCFDictionary": 409, "Bounds": 52, "CFString2RBString": 71}
CHAIN_DEPTHS = (1, 16, 64, 256)
# The plug-in's code, whose last change names the figures.
MEASURED = ("plugin", "convert", "display", "bundle")
KINDS = ("string", "number", "boolean", "date", "data")
# Host functions that look something up: a class by name, a method by declaration, an entry
# by name (the host's resolver).
LOOKUP_FUNCTIONS = ("GetClassRef(", "LoadObjectMethod(", "LoadFrameworkMethod(", "ResolveEntry(")
ALLOCATORS = {"malloc", "calloc", "realloc", "memalign", "posix_memalign", "aligned_alloc"}
# Functions of the plug-in's sources: found with a cost in any other object, the split by
# object would be false.
PLUGIN_FUNCTIONS = ("CFDictionaryRB", "NewCFDictionary", "CFString2RBString",
                    "GetCFTypeAsVariant", "CopyVariantAsCFType", "rbCGDisplay",
                    "rbIODisplayCreateInfoDictionary", "NewCGRectQZX")


class Plugin:
    """Where the plug-in's own instructions lie in one run: the Linux library's (or the
    benchmark copy's) ELF object, or the range the system's loader mapped the bundle at,
    which callgrind counts under no object ("???") with functions named by address."""

    def __init__(self, elf=None, ranges=(), symbols=(), text_end=0):
        self.elf, self.ranges, self.text_end = elf, list(ranges), text_end
        self.symbols = sorted(symbols)  # (address, Mach-O name)
        self._names = {}

    @property
    def label(self):
        return "bundle" if self.ranges else "Linux"

    def owns(self, obj, function):
        if self.elf:
            return obj == self.elf
        if obj != "???" or not function or not function.startswith("0x"):
            return False
        address = int(function.split("'")[0], 16)  # "0x...'2": a recursion's second context
        return any(low <= address < high for low, high in self.ranges)

    def name(self, function):
        """A function's readable name: in the bundle, the symbol at or before its address
        (with the offset when callgrind starts a function inside one), or "import stubs" for
        the stubs beyond the functions' section, which have no symbols."""
        if self.elf or not function.startswith("0x"):
            return function
        if function not in self._names:
            address = int(function.split("'")[0], 16)
            before = [(a, n) for a, n in self.symbols if a <= address]
            if not before or address >= self.text_end:
                self._names[function] = "import stubs"
            else:
                a, n = before[-1]
                n = demangle(n)
                self._names[function] = n if a == address else "%s+%#x" % (n, address - a)
        return self._names[function]


def demangle(symbol):
    try:
        return subprocess.run(["c++filt", symbol], stdout=subprocess.PIPE,
                              text=True).stdout.strip() or symbol
    except OSError:
        return symbol


class Figure:
    def __init__(self, name, operations, items, dump, plugin):
        self.name, self.operations, self.items = name, operations, items
        self.total = dump.total
        self.where = plugin
        self.plugin = sum(v for (o, f), v in dump.by_function.items() if plugin.owns(o, f))
        self.outside = self.total - self.plugin
        self.by_function = dump.by_function
        # Calls made from the plug-in's own code into the host (the harness executable, which
        # holds the static stand-in host) and into the system library, by callee function.
        self.host_calls, self.system_calls = {}, {}
        self.plugin_allocations = self.all_allocations = 0
        for (caller_object, caller, callee_object, callee), n in dump.calls_from.items():
            if callee in ALLOCATORS and not caller_object.endswith("/libc.so.6"):
                self.all_allocations += n
            if not plugin.owns(caller_object, caller) or plugin.owns(callee_object, callee):
                continue
            if callee in ALLOCATORS:
                self.plugin_allocations += n
            if callee_object.endswith("/qzx_bench"):
                self.host_calls[callee] = self.host_calls.get(callee, 0) + n
            elif "ApplicationServices" in callee_object:
                self.system_calls[callee] = self.system_calls.get(callee, 0) + n
        self.misplaced = sorted({f for (o, f), v in dump.by_function.items()
                                 if v and not plugin.owns(o, f) and f and
                                 f.startswith(PLUGIN_FUNCTIONS)})

    @property
    def own(self):
        """The plug-in's own instructions per item."""
        return self.plugin / self.items

    @property
    def ratio(self):
        return self.total / self.outside if self.outside else float("inf")

    def per_item(self, cost):
        return cost / self.items

    def per_call(self, cost):
        return cost / self.operations

    def host_calls_per_item(self):
        return sum(self.host_calls.values()) / self.items

    def system_calls_per_item(self):
        return sum(self.system_calls.values()) / self.items

    def type_id_calls_per_item(self):
        """Calls of the type-ID functions (CFStringGetTypeID, ...; not CFGetTypeID)."""
        return sum(n for f, n in self.system_calls.items()
                   if f.endswith("GetTypeID") and f != "CFGetTypeID") / self.items

    def lookups(self):
        """Lookups of every kind the plug-in makes: a class by name, an object or framework
        method by declaration, and an entry asked of the resolver, by callee."""
        return {f: n for f, n in self.host_calls.items()
                if any(k in f for k in LOOKUP_FUNCTIONS)}


def run_suite(build, suite, out_dir, bundle):
    """Runs one suite of the harness under callgrind, with the bundle or with the Linux
    library; {figure name: Figure}."""
    plugins = os.path.join(build, "plugins")
    args = ["--suite=" + suite, "--plugins=" + plugins]
    if bundle:
        args.append("--plugin=" + os.path.join(plugins, "DisplayServicesQZX.bundle"))
        elf = None
    else:
        elf = os.path.realpath(os.path.join(plugins, "DisplayServicesQZX.so"))
    tag = "%s-%s" % (suite, "bundle" if bundle else "linux")
    out = os.path.join(out_dir, tag + ".out")
    for name in os.listdir(out_dir):
        if name.startswith(tag + ".out"):
            os.unlink(os.path.join(out_dir, name))
    manifest, ranges, symbols, text_end = {}, [], [], 0
    for parts in callgrind_costs.run_harness(build, args, out, "the %s suite" % tag):
        if len(parts) == 4 and parts[0] == "figure":
            manifest[parts[1]] = (int(parts[2]), int(parts[3]))
        elif len(parts) == 3 and parts[0] == "image":
            ranges.append((int(parts[1], 16), int(parts[2], 16)))
        elif len(parts) == 3 and parts[0] == "symbol":
            symbols.append((int(parts[1], 16), parts[2]))
        elif len(parts) == 3 and parts[0] == "text":
            text_end = int(parts[2], 16)
    if bundle and (not ranges or not symbols):
        sys.exit("bench: the %s suite printed no bundle range or symbols" % tag)
    plugin = Plugin(elf=elf, ranges=ranges if bundle else (), symbols=symbols,
                    text_end=text_end)
    figures = {}
    for name in sorted(os.listdir(out_dir)):
        if not name.startswith(tag + ".out."):
            continue
        dump = callgrind_costs.Dump(os.path.join(out_dir, name))
        if dump.trigger in manifest:
            operations, items = manifest[dump.trigger]
            figures[dump.trigger] = Figure(dump.trigger, operations, items, dump, plugin)
        os.unlink(os.path.join(out_dir, name))
    missing = set(manifest) - set(figures)
    if missing:
        sys.exit("bench: no dump for " + ", ".join(sorted(missing)))
    for f in figures.values():
        if f.name.startswith(("system ", "call ")):
            continue
        if f.plugin == 0:
            sys.exit("bench: %s (%s): no instructions in the plug-in; the split is false"
                     % (f.name, tag))
        if f.misplaced:
            sys.exit("bench: %s: plug-in functions outside its object: %s"
                     % (f.name, ", ".join(f.misplaced)))
    return figures


def short_name(function):
    """A function's name without its parameter list."""
    return function.replace("(anonymous namespace)::", "").split("(")[0]


def mark(ok):
    return "yes" if ok else "**no**"


def where_it_goes(f, per="item", count=8):
    """The plug-in's own instructions of figure `f` by function, per item or per call."""
    costs = {}
    for (o, fn), v in f.by_function.items():
        if v and f.where.owns(o, fn):
            name = short_name(f.where.name(fn))
            costs[name] = costs.get(name, 0) + v
    divisor = f.operations if per == "call" else f.items
    parts = sorted(((v, n) for n, v in costs.items()), reverse=True)[:count]
    return ", ".join("`%s` %.1f" % (n, v / divisor) for v, n in parts)


def worst(figures, names):
    """The name and figure with the most plug-in instructions per item among `names`."""
    return max(((n, figures[n]) for n in names), key=lambda nf: nf[1].own)


class Goals:
    """The goals, each counted once: a row of the goals table each, and a note for a miss."""

    def __init__(self):
        self.rows, self.notes, self.results = [], [], []

    def add(self, what, bundle, linux, goal_text, ok, floor=None, miss=""):
        self.results.append(ok)
        floor_cells = ("%.0f | %.2f" % (floor, bundle / floor)) if floor else "- | -"
        self.rows.append("| %s | %s | %s | %s | %s | %s |" % (
            what, fmt(bundle), fmt(linux), floor_cells, goal_text, mark(ok)))
        if not ok and miss:
            self.notes.append(miss)


def fmt(value):
    if isinstance(value, str):
        return value
    return "%.0f" % value if abs(value) >= 100 else "%.1f" % value


def spread(figures, names):
    own = [figures[n].own for n in names]
    return max(own) / min(own) - 1


def add_goals(goals, hb, hl, cb, cl):
    sizes = (10, 100, 1000, 10000)
    for function, goal in (("CFDictionaryRB", CFDICTIONARYRB_GOAL),
                           ("NewCFDictionary", NEWCFDICTIONARY_GOAL)):
        names = ["%s flat %d" % (function, n) for n in sizes] + [function + " nested"]
        if function == "NewCFDictionary":
            names.append("NewCFDictionary distinct 10")
        label, f = worst(cb, names)
        _, lf = worst(cl, names)
        goals.add("`%s`, own instr/entry, worst of the sizes (%s)" % (function, label),
                  f.own, lf.own, "<= %d" % goal, f.own <= goal, FLOORS[function],
                  "`%s` (%s): %.0f instr/entry in the bundle; they go to: %s."
                  % (function, label, f.own, where_it_goes(f)))
    for function in ("CFDictionaryRB", "NewCFDictionary"):
        names = ["%s flat %d" % (function, n) for n in sizes]
        sb, sl = spread(cb, names), spread(cl, names)
        goals.add("`%s`, spread of own instr/entry across the flat sizes" % function,
                  "%.1f%%" % (sb * 100), "%.1f%%" % (sl * 100), "<= %.0f%%" % (SPREAD_GOAL * 100),
                  sb <= SPREAD_GOAL, None, "`%s` spreads across the sizes; at %d entries: %s."
                  % (function, sizes[-1], where_it_goes(cb["%s flat %d" % (function, sizes[-1])])))
    type_ids = {k: cb["GetCFTypeAsVariant " + k] for k in KINDS}
    bad = [k for k, f in type_ids.items()
           if f.type_id_calls_per_item() or f.system_calls.get("CFGetTypeID", 0) != f.items]
    goals.add("a CF value of each kind alone: type-ID functions called (one `CFGetTypeID` each)",
              "%.2f" % max(f.type_id_calls_per_item() for f in type_ids.values()),
              "%.2f" % max(cl["GetCFTypeAsVariant " + k].type_id_calls_per_item() for k in KINDS),
              "0", not bad, None, "CF values of kind %s call type-ID functions." % ", ".join(bad))
    block, lblock = cb["CopyVariantAsCFType data"], cl["CopyVariantAsCFType data"]
    lookups = block.lookups()
    goals.add("a host memory block alone: lookups of any kind per value (class, method, "
              "framework method, resolver)", "%.2f" % (sum(lookups.values()) / block.items),
              "%.2f" % (sum(lblock.lookups().values()) / lblock.items), "0", not lookups, None,
              "A memory block makes lookups: %s." % ", ".join(
                  "`%s` %.2f" % (short_name(f), n / block.items) for f, n in sorted(lookups.items())))
    for label in ("CF dictionaries", "CF arrays", "host Dictionaries"):
        names = ["chain %s %d" % (label, d) for d in CHAIN_DEPTHS]
        sb, sl = spread(cb, names), spread(cl, names)
        goals.add("chains of %s, spread of own instr/level from 1 to %d levels"
                  % (label, CHAIN_DEPTHS[-1]), "%.1f%%" % (sb * 100), "%.1f%%" % (sl * 100),
                  "<= %.0f%%" % (SPREAD_GOAL * 100), sb <= SPREAD_GOAL, None,
                  "Chains of %s spread; at %d levels: %s."
                  % (label, CHAIN_DEPTHS[-1], where_it_goes(cb[names[-1]])))
    f, lf = hb["query Bounds"], hl["query Bounds"]
    goals.add("`Bounds`, own instr/call", f.own, lf.own, "<= %d" % BOUNDS_GOAL,
              f.own <= BOUNDS_GOAL, FLOORS["Bounds"],
              "`Bounds`: %.0f instr/call in the bundle; they go to: %s." % (f.own, where_it_goes(f)))
    names = ["CFString2RBString %d" % u for u in (10, 99)]
    per_call = {n: cb[n].per_call(cb[n].plugin) for n in names}
    label = max(names, key=per_call.get)
    own, linux = per_call[label], max(cl[n].per_call(cl[n].plugin) for n in names)
    goals.add("`CFString2RBString` under 100 units, own instr/call (worst of 10 and 99 units)",
              own, linux, "<= %d" % SHORT_STRING_GOAL, own <= SHORT_STRING_GOAL,
              FLOORS["CFString2RBString"], "`%s`: %.0f instr/call in the bundle; they go to: %s."
              % (label, own, where_it_goes(cb[label], "call")))
    allocations = max(cb[n].plugin_allocations / cb[n].operations for n in names)
    goals.add("`CFString2RBString` under 100 units, heap allocations from the plug-in per call",
              "%.2f" % allocations,
              "%.2f" % max(cl[n].plugin_allocations / cl[n].operations for n in names), "0",
              allocations < 0.5, None, "`CFString2RBString` under 100 units allocates.")
    f, lf = hb["member AvailableModes"], hl["member AvailableModes"]
    goals.add("`AvailableModes`, own instr/call (%d before)" % AVAILABLE_MODES_BEFORE,
              f.own, lf.own, "<= %.0f" % AVAILABLE_MODES_GOAL, f.own <= AVAILABLE_MODES_GOAL,
              None, "`AvailableModes`: %.0f instr/call in the bundle; they go to: %s."
              % (f.own, where_it_goes(f, "call")))


def calls_cells(f):
    """Host and system calls made from the plug-in, per item of the figure."""
    return "%.2f | %.2f" % (f.host_calls_per_item(), f.system_calls_per_item())


def context_rows(rows, title, names, b, l, unit):
    """A table of context: the bundle's and the Linux library's own instructions per item, the
    calls the bundle's code makes, and the whole operation's instructions and ratio."""
    rows += ["", "### " + title, "",
             "| figure | calls | bundle own instr/%s | Linux own instr/%s | host calls/%s | "
             "system calls/%s | whole instr/%s | ratio |" % ((unit,) * 5),
             "|---|---:|---:|---:|---:|---:|---:|---:|"]
    for name in names:
        f, lf = b[name], l[name]
        rows.append("| %s | %d | %s | %s | %s | %.0f | %.3f |" % (
            name, f.operations, fmt(f.own), fmt(lf.own), calls_cells(f), f.per_item(f.total),
            f.ratio))


def build_report(hb, hl, cb, cl, commit, bench_standins):
    rows = ["# Benchmark results", ""]
    rows.append("Commit `%s, %s, %s. Instructions counted by callgrind (one run per suite and "
                "build of the plug-in, one dump per figure; see `bench/README.md` for what is "
                "measured and how)." % (commit, time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime()),
                                        valgrind_version()))
    rows.append("")
    rows.append("Reproduce: `scripts/bench --write` (builds `build-bench/` first), or "
                "`scripts/bench BUILD_DIR` to print the figures of a build folder without "
                "writing this file.")
    rows.append("")
    if bench_standins:
        rows.append("Stand-ins: the bench build (`QZX_BENCH_STANDINS`), without the simulator's "
                    "call log and the host's bookkeeping.")
    else:
        rows.append("Stand-ins: the normal build, with the simulator's call log and the host's "
                    "bookkeeping.")
    rows.append("")
    rows.append("The goals are on the plug-in's own instructions **in the Mach-O bundle**, its "
                "functions called where the system's loader mapped them; the Linux library's "
                "figure stands beside each. Floor: the figure estimated, when the goals were "
                "set, for every prescribed host and system call made as one indirect call "
                "through a slot resolved once.")
    goals = Goals()
    add_goals(goals, hb, hl, cb, cl)
    rows += ["", "## Goals", "",
             "| goal | bundle | Linux library | floor | bundle / floor | goal | met |",
             "|---|---:|---:|---:|---:|---|---|"] + goals.rows
    rows += ["", "## Where the bundle's own instructions go", ""]
    for name, f, per in (("CFDictionaryRB flat 10", cb["CFDictionaryRB flat 10"], "entry"),
                         ("NewCFDictionary flat 10", cb["NewCFDictionary flat 10"], "entry"),
                         ("CopyVariantAsCFType data", cb["CopyVariantAsCFType data"], "value"),
                         ("query Bounds", hb["query Bounds"], "call"),
                         ("CFString2RBString 10", cb["CFString2RBString 10"], "call"),
                         ("member AvailableModes", hb["member AvailableModes"], "call")):
        by = "call" if per == "call" else "item"
        rows.append("- %s, per %s: %s." % (name, per, where_it_goes(f, by, 10)))
    rows += ["", "## Context (no goals)", "",
             "Ratio = instructions of the whole operation / instructions outside the "
             "plug-in's own code, in the bundle's run; it weighs the stand-ins as much as the "
             "plug-in."]
    sizes = (10, 100, 1000, 10000)
    for function in ("CFDictionaryRB", "NewCFDictionary"):
        names = ["%s flat %d" % (function, n) for n in sizes] + [function + " nested"]
        if function == "NewCFDictionary":
            names.append("NewCFDictionary distinct 10")
        context_rows(rows, "`%s`, mixed entries, per entry" % function, names, cb, cl, "entry")
    context_rows(rows, "Single values, per value",
                 ["%s %s" % (d, k) for d in ("GetCFTypeAsVariant", "CopyVariantAsCFType")
                  for k in KINDS], cb, cl, "value")
    context_rows(rows, "A host Boolean array of 1000 elements, per element",
                 ["CopyVariantAsCFType Boolean array"], cb, cl, "element")
    context_rows(rows, "Chains of nested containers, per level",
                 ["chain %s %d" % (k, d) for k in ("CF dictionaries", "CF arrays",
                                                   "host Dictionaries")
                  for d in CHAIN_DEPTHS], cb, cl, "level")
    context_rows(rows, "`CFString2RBString`, mixed text, per UTF-16 unit",
                 ["CFString2RBString %d" % u for u in (10, 99, 100, 1000)], cb, cl, "unit")
    context_rows(rows, "Members of `CGDisplayQZX`, main display, per call",
                 ["member " + m for m in ("AvailableModes", "CurrentMode", "AllDisplayModes",
                                          "Info")] + ["query PixelsWide", "query Bounds"],
                 hb, hl, "call")
    rows += ["", "The whole operation through `Host::Call` (the stand-in host's dispatch by name), "
             "per call: " + ", ".join("%s %.0f" % (n[5:], hb[n].per_call(hb[n].total))
                                      for n in sorted(hb) if n.startswith("call ")) + "."]
    if goals.notes:
        rows += ["", "## Misses", ""] + ["- " + n for n in goals.notes]
        rows += ["", "Why, and what was tried: `bench/README.md`, \"Misses and what was done "
                 "about them\"."]
    missed = goals.results.count(False)
    rows += ["", "%d of %d goals met." % (len(goals.results) - missed, len(goals.results))]
    return "\n".join(rows) + "\n", missed


def valgrind_version():
    try:
        return subprocess.run(["valgrind", "--version"], stdout=subprocess.PIPE,
                              text=True).stdout.strip()
    except OSError:
        return "valgrind"


def commit_of(root):
    def git(*args):
        return subprocess.run(["git", "-C", root] + list(args), stdout=subprocess.PIPE,
                              text=True).stdout.strip()
    commit = git("rev-parse", "--short", "HEAD")
    # The plug-in's code: the commit that last changed it names the figures after the head
    # has moved on.
    measured = git("log", "-1", "--format=%h", "--", *MEASURED)
    commit += "` (measured code last changed in `%s`" % measured
    if git("status", "--porcelain", "--untracked-files=no", "--", *MEASURED):
        commit += ", plus uncommitted changes to it"
    return commit + ")"


def bench_standins(build):
    """Whether `build` is the bench build of the stand-ins (configured QZX_BENCH_STANDINS)."""
    try:
        with open(os.path.join(build, "CMakeCache.txt")) as cache:
            return any(line.strip() in ("QZX_BENCH_STANDINS:BOOL=ON", "QZX_BENCH_STANDINS:BOOL=1")
                       for line in cache)
    except OSError:
        return False


def main():
    args = [a for a in sys.argv[1:] if a != "--write"]
    write = len(args) != len(sys.argv) - 1
    build = os.path.abspath(args[0] if args else os.path.join(ROOT, "build-bench"))
    out_dir = os.path.join(build, "bench", "callgrind")
    os.makedirs(out_dir, exist_ok=True)
    suites = [run_suite(build, suite, out_dir, bundle)
              for suite in ("host", "convert") for bundle in (True, False)]
    report, missed = build_report(*suites, commit_of(ROOT), bench_standins(build))
    if write:
        with open(os.path.join(ROOT, "bench", "RESULTS.md"), "w") as f:
            f.write(report)
    sys.stdout.write(report)
    return 0


if __name__ == "__main__":
    sys.exit(main())
