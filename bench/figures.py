"""Runs the harness under callgrind, reads each figure's dump and prints every figure beside
its goal, ending with the count of goals met of all; with --write it also writes the report
to bench/RESULTS.md.

    python3 bench/figures.py [--write] [BUILD_DIR]     (default: build-bench)

Each figure comes from one dump of one run: the instructions of the whole operation and,
from callgrind's cost by ELF object, those of the plug-in's own object; everything else (the
harness and the static stand-in host in the executable, the stand-in system library, libc,
libstdc++, libffi, the loader) is outside the plug-in."""

import os
import subprocess
import sys
import time

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import callgrind_costs  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
RATIO_GOAL = 1.2
BOOLEAN_ARRAY_RATIO_GOAL = 1.1
SPREAD_GOAL = 0.10
QUERY_GOAL = 50           # plug-in instructions per call, at most
ENTRY_GOAL = 400          # plug-in instructions per dictionary entry, at most
SHORT_STRING_GOAL = 120   # plug-in instructions per CFString2RBString under 100 units, at most
CHAIN_DEPTHS = (1, 16, 64, 256)
KINDS = ("string", "number", "boolean", "date", "data")
ALLOCATORS = {"malloc", "calloc", "realloc", "memalign", "posix_memalign", "aligned_alloc"}
# Functions of the plug-in's sources: found with a cost in any other object, the split by
# object would be false.
PLUGIN_FUNCTIONS = ("CFDictionaryRB", "NewCFDictionary", "CFString2RBString",
                    "GetCFTypeAsVariant", "CopyVariantAsCFType", "rbCGDisplay",
                    "rbIODisplayCreateInfoDictionary", "NewCGRectQZX")


class Figure:
    def __init__(self, name, operations, items, dump, plugin_object):
        self.name, self.operations, self.items = name, operations, items
        self.total = dump.total
        self.plugin_object = plugin_object
        self.plugin = sum(v for o, v in dump.by_object.items() if o == plugin_object)
        self.outside = self.total - self.plugin
        self.plugin_allocations = sum(n for (o, f), n in dump.calls.items()
                                      if o == plugin_object and f in ALLOCATORS)
        self.all_allocations = sum(n for (o, f), n in dump.calls.items()
                                   if f in ALLOCATORS and not o.endswith("/libc.so.6"))
        self.by_function = dump.by_function
        # Calls made from the plug-in's own object into the host (the harness executable, which
        # holds the static stand-in host) and into the system library, by callee function.
        self.host_calls, self.system_calls = {}, {}
        for (caller, callee_object, callee), n in dump.calls_to.items():
            if caller != plugin_object or callee_object == plugin_object:
                continue
            if callee_object.endswith("/qzx_bench"):
                self.host_calls[callee] = self.host_calls.get(callee, 0) + n
            elif "ApplicationServices" in callee_object:
                self.system_calls[callee] = self.system_calls.get(callee, 0) + n
        self.misplaced = sorted({f for (o, f), v in dump.by_function.items()
                                 if v and o != plugin_object and f and
                                 f.startswith(PLUGIN_FUNCTIONS)})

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

    def class_lookups_per_item(self):
        """Host lookups of a class by name, and of a method by declaration."""
        return sum(n for f, n in self.host_calls.items()
                   if "GetClassRef(" in f or "LoadObjectMethod(" in f) / self.items


def run_suite(build, suite, out_dir):
    """Runs one suite of the harness under callgrind; {figure name: Figure}."""
    if suite == "host":
        plugin = os.path.join(build, "plugins", "DisplayServicesQZX.so")
        args = ["--suite=host", "--plugins=" + os.path.join(build, "plugins")]
    else:
        plugin = os.path.join(build, "bench", "BenchConvertQZX.so")
        args = ["--suite=convert", "--library=" + plugin,
                "--plugins=" + os.path.join(build, "plugins")]
    out = os.path.join(out_dir, suite + ".out")
    for name in os.listdir(out_dir):
        if name.startswith(suite + ".out"):
            os.unlink(os.path.join(out_dir, name))
    manifest = {}
    for parts in callgrind_costs.run_harness(build, args, out, "the %s suite" % suite):
        if len(parts) == 4 and parts[0] == "figure":
            manifest[parts[1]] = (int(parts[2]), int(parts[3]))
    plugin_object = os.path.realpath(plugin)
    figures = {}
    for name in sorted(os.listdir(out_dir)):
        if not name.startswith(suite + ".out."):
            continue
        dump = callgrind_costs.Dump(os.path.join(out_dir, name))
        if dump.trigger in manifest:
            operations, items = manifest[dump.trigger]
            figures[dump.trigger] = Figure(dump.trigger, operations, items, dump, plugin_object)
    missing = set(manifest) - set(figures)
    if missing:
        sys.exit("bench: no dump for " + ", ".join(sorted(missing)))
    for f in figures.values():
        if f.name.startswith(("system ", "call ")):
            continue
        if f.plugin == 0:
            sys.exit("bench: %s: no instructions in %s; the split by object is false"
                     % (f.name, plugin_object))
        if f.misplaced:
            sys.exit("bench: %s: plug-in functions outside its object: %s"
                     % (f.name, ", ".join(f.misplaced)))
    return figures


def short_name(function):
    """A function's name without its parameter list."""
    return function.replace("(anonymous namespace)::", "").split("(")[0]


def mark(ok):
    return "yes" if ok else "**no**"


# Functions of the frame's host interface (plugin/host_*.cpp, object_helpers) that carry
# every host call, told by their names; the conversion library's own REAL-named functions
# (the array readers and writer, the FSRef reader) are not among them.
CONVERT_REAL_FUNCTIONS = ("REALGetArrayValue", "REALSetArrayValue", "REALFolderItemFromFSRef")


def frame_share(f):
    """The share of the plug-in's own instructions per item that the frame's host-entry
    wrappers and the PIC thunks take."""
    wrappers = thunks = 0
    for (o, fn), v in f.by_function.items():
        if o != f.plugin_object or not fn:
            continue
        name = short_name(fn)
        if name.startswith("__x86.get_pc_thunk"):
            thunks += v
        elif (name.startswith("REAL") or name == "BindHostEntry") and \
                not name.startswith(CONVERT_REAL_FUNCTIONS):
            wrappers += v
    return ("%.0f of them in the frame's host-entry wrappers (`REAL...`, `BindHostEntry`, "
            "%.1f host calls) and %.0f in PIC thunks" % (
                f.per_item(wrappers), f.host_calls_per_item(), f.per_item(thunks)))


def calls_cells(f):
    """Host and system calls made from the plug-in, per entry, unit or call of the figure."""
    return "%.2f | %.2f" % (f.host_calls_per_item(), f.system_calls_per_item())


def dictionary_table(figures, function, rows, notes, sizes, extra=()):
    """One table of a dictionary conversion: the flat sizes, the nested dictionary and any
    `extra` (label, figure) rows; the goals on the plug-in's own instructions per entry and
    on the ratio for every row, and on the spread of the own instructions across the sizes."""
    flat = [figures["%s flat %d" % (function, n)] for n in sizes]
    own = [f.per_item(f.plugin) for f in flat]
    whole = [f.per_item(f.total) for f in flat]
    own_spread = max(own) / min(own) - 1
    whole_spread = max(whole) / min(whole) - 1
    nested = figures[function + " nested"]
    rows.append("| dictionary | calls | plug-in instr/entry | host calls/entry | system calls/entry "
                "| ratio (goal <= %.1f) | met | whole instr/entry |" % RATIO_GOAL)
    rows.append("|---|---:|---:|---:|---:|---:|---|---:|")
    results = []
    labelled = [("flat %d" % n, f) for n, f in zip(sizes, flat)]
    labelled.append(("nested (%d entries)" % (nested.items // nested.operations), nested))
    labelled += list(extra)
    for label, f in labelled:
        ratio_ok = f.ratio <= RATIO_GOAL
        results.append(ratio_ok)
        if not ratio_ok:
            notes.append("`%s` %s misses its ratio." % (function, label))
        rows.append("| %s | %d | %.0f | %s | %.3f | %s | %.0f |" % (
            label, f.operations, f.per_item(f.plugin), calls_cells(f), f.ratio, mark(ratio_ok),
            f.per_item(f.total)))
    label, worst = max(labelled, key=lambda lf: lf[1].per_item(lf[1].plugin))
    own_ok = worst.per_item(worst.plugin) <= ENTRY_GOAL
    results.append(own_ok)
    if not own_ok:
        notes.append("`%s`, the plug-in's own instructions per entry at most %.0f (%s), goal "
                     "%d; %s. They go to: %s." % (
                         function, worst.per_item(worst.plugin), label, ENTRY_GOAL,
                         frame_share(worst), where_it_goes(worst, "item")))
    rows.append("")
    rows.append("The plug-in's own instructions per entry, at most: %.0f (%s; goal <= %d): %s."
                % (worst.per_item(worst.plugin), label, ENTRY_GOAL, mark(own_ok)))
    ok = own_spread <= SPREAD_GOAL
    results.append(ok)
    if not ok:
        notes.append("`%s` per entry spreads; at %d entries the plug-in's own instructions per "
                     "entry go to: %s." % (function, sizes[-1], where_it_goes(flat[-1], "item")))
    rows.append("")
    rows.append("Spread of the plug-in's own instructions per entry across the flat sizes: "
                "%.1f%% (goal <= %.0f%%): %s. Spread of the whole operation per entry: %.1f%%%s."
                % (own_spread * 100, SPREAD_GOAL * 100, mark(ok), whole_spread * 100,
                   growth_note(flat[0], flat[-1])))
    return results


def values_table(convert, rows, notes):
    """Single values of each kind in both directions: the calls each makes, with the goals
    that a CF value asks no type-ID function (its type is matched against IDs kept for the
    process) and that a memory block makes no class or method lookup."""
    rows.append("| kind | CF to host: plug-in instr/value | host calls/value | system calls/value "
                "| type-ID calls/value (goal 0) | met | host to CF: plug-in instr/value | "
                "host calls/value | system calls/value | class and method lookups/value | met |")
    rows.append("|---|---:|---:|---:|---:|---|---:|---:|---:|---:|---|")
    results = []
    for kind in KINDS:
        to_host = convert["GetCFTypeAsVariant " + kind]
        to_cf = convert["CopyVariantAsCFType " + kind]
        type_ids = to_host.type_id_calls_per_item()
        ids_ok = type_ids == 0 and to_host.system_calls.get("CFGetTypeID", 0) == to_host.items
        results.append(ids_ok)
        if not ids_ok:
            notes.append("A CF %s value calls type-ID functions: %s." % (kind, ", ".join(
                "`%s` %.2f" % (f, n / to_host.items) for f, n in sorted(to_host.system_calls.items())
                if f.endswith("GetTypeID"))))
        lookups = to_cf.class_lookups_per_item()
        lookup_cell = "(no goal)"
        if kind == "data":  # memory blocks, the object row tested last but one
            lookups_ok = lookups == 0
            results.append(lookups_ok)
            lookup_cell = mark(lookups_ok)
            if not lookups_ok:
                notes.append("A memory block makes %.2f class and method lookups: %s." % (
                    lookups, ", ".join("`%s` %.2f" % (short_name(f), n / to_cf.items)
                                       for f, n in sorted(to_cf.host_calls.items())
                                       if "GetClassRef(" in f or "LoadObjectMethod(" in f)))
        rows.append("| %s | %.0f | %s | %.2f | %s | %.0f | %s | %.2f | %s |" % (
            kind, to_host.per_item(to_host.plugin), calls_cells(to_host), type_ids,
            mark(ids_ok), to_cf.per_item(to_cf.plugin), calls_cells(to_cf), lookups, lookup_cell))
    rows.append("")
    rows.append("System calls of one CF value to host, by function: " + "; ".join(
        "%s: %s" % (kind, ", ".join("`%s` %.2f" % (f, n / convert["GetCFTypeAsVariant " + kind].items)
                                    for f, n in sorted(convert["GetCFTypeAsVariant " + kind]
                                                       .system_calls.items())))
        for kind in KINDS) + ".")
    return results


def boolean_array_row(convert, rows, notes):
    f = convert["CopyVariantAsCFType Boolean array"]
    ok = f.ratio <= BOOLEAN_ARRAY_RATIO_GOAL
    if not ok:
        notes.append("The host Boolean array misses its ratio; the plug-in's own instructions "
                     "per element go to: %s." % where_it_goes(f, "item"))
    rows.append("| elements | calls | plug-in instr/element | host calls/element | system "
                "calls/element | whole instr/element | ratio (goal <= %.1f) | met |"
                % BOOLEAN_ARRAY_RATIO_GOAL)
    rows.append("|---:|---:|---:|---:|---:|---:|---:|---|")
    rows.append("| %d | %d | %.1f | %s | %.1f | %.3f | %s |" % (
        f.items // f.operations, f.operations, f.per_item(f.plugin), calls_cells(f),
        f.per_item(f.total), f.ratio, mark(ok)))
    return [ok]


def chains_table(convert, rows, notes):
    """Chains of nested containers: the plug-in's own instructions per level, flat within the
    spread goal from 1 to 256 levels."""
    kinds = (("CF dictionaries", "GetCFTypeAsVariant"), ("CF arrays", "GetCFTypeAsVariant"),
             ("host Dictionaries", "CopyVariantAsCFType"))
    rows.append("| levels | " + " | ".join("%s (`%s`), plug-in instr/level" % k for k in kinds) + " |")
    rows.append("|---:|" + "---:|" * len(kinds))
    for depth in CHAIN_DEPTHS:
        cells = []
        for label, _ in kinds:
            f = convert["chain %s %d" % (label, depth)]
            cells.append("%.0f" % f.per_item(f.plugin))
        rows.append("| %d | %s |" % (depth, " | ".join(cells)))
    results, spreads = [], []
    for label, _ in kinds:
        own = [convert["chain %s %d" % (label, d)] for d in CHAIN_DEPTHS]
        per_level = [f.per_item(f.plugin) for f in own]
        spread = max(per_level) / min(per_level) - 1
        ok = spread <= SPREAD_GOAL
        results.append(ok)
        spreads.append("%s %.1f%% %s" % (label, spread * 100, mark(ok)))
        if not ok:
            notes.append("Chains of %s spread %.1f%% per level; at %d levels the plug-in's own "
                         "instructions per level go to: %s." % (
                             label, spread * 100, CHAIN_DEPTHS[-1], where_it_goes(own[-1], "item")))
    rows.append("")
    rows.append("Spread of the plug-in's own instructions per level from 1 to %d levels (goal <= "
                "%.0f%%): %s." % (CHAIN_DEPTHS[-1], SPREAD_GOAL * 100, "; ".join(spreads)))
    return results


def growth_note(small, large):
    """Where the whole operation's cost per entry grows most from the smallest size to the
    largest: the function and object, when the growth is worth naming."""
    growth = {}
    for key, cost in large.by_function.items():
        growth[key] = large.per_item(cost) - small.per_item(small.by_function.get(key, 0))
    (obj, function), most = max(growth.items(), key=lambda item: item[1])
    entries = small.items // small.operations
    note = ""
    if most >= 0.05 * small.per_item(small.total):
        note += ("; the largest growth from %d to %d entries is `%s` in %s (+%.0f instr/entry)"
                 % (entries, large.items // large.operations, short_name(function),
                    os.path.basename(obj), most))
    # A cost per dictionary rather than per entry weighs most on the smallest size.
    fixed = {key: (small.per_item(cost) - large.per_item(large.by_function.get(key, 0))) * entries
             for key, cost in small.by_function.items()}
    once = sum(fixed.values())
    if once >= 0.05 * small.per_item(small.total) * entries:
        top = sorted(fixed.items(), key=lambda item: -item[1])[:3]
        note += ("; at %d entries about %.0f instructions are paid once a dictionary rather "
                 "than per entry, most in %s"
                 % (entries, once, ", ".join("`%s` (%s)" % (short_name(f), os.path.basename(o))
                                            for (o, f), _ in top)))
    return note


def where_it_goes(f, per):
    """The plug-in's own instructions of figure `f` by function, per call or per item."""
    parts = sorted(((v, fn) for (o, fn), v in f.by_function.items()
                    if v and o == f.plugin_object), reverse=True)
    divisor = f.operations if per == "call" else f.items
    return ", ".join("`%s` %.1f" % (short_name(fn), v / divisor) for v, fn in parts[:8])


def build_report(host, convert, commit, bench_standins):
    rows, results, notes = [], [], []
    rows.append("# Benchmark results")
    rows.append("")
    rows.append("Commit `%s, %s, %s. Instructions counted by callgrind (one run per suite, "
                "one dump per figure; see `bench/README.md` for what is measured and how)."
                % (commit, time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime()), valgrind_version()))
    rows.append("")
    rows.append("Reproduce: `scripts/bench --write` (builds `build-bench/` first), or "
                "`scripts/bench BUILD_DIR` to print the figures of a build folder without "
                "writing this file.")
    rows.append("")
    if bench_standins:
        rows.append("Stand-ins: the bench build (`QZX_BENCH_STANDINS`), without the simulator's "
                    "call log and the host's bookkeeping, so the ratios weigh less of the "
                    "stand-ins' own machinery.")
    else:
        rows.append("Stand-ins: the normal build, with the simulator's call log and the host's "
                    "bookkeeping, which make the ratios lower than in the bench build.")
    rows.append("")
    rows.append("The goals are set on what the plug-in controls: its own instructions (those of "
                "its ELF object) and the host and system calls it makes, counted per entry, "
                "value, element, level or call. Ratio = instructions of the whole operation / "
                "instructions outside the plug-in's own object (host, system, C and C++ "
                "libraries), a second figure.")
    for function in ("CFDictionaryRB", "NewCFDictionary"):
        rows.append("")
        rows.append("## `%s`, mixed entries (strings, numbers, booleans, dates, data)" % function)
        rows.append("")
        extra = ()
        if function == "NewCFDictionary":
            d = convert["NewCFDictionary distinct 10"]
            extra = (("distinct, 10 entries each (%d dictionaries)" % d.operations, d),)
        results += dictionary_table(convert, function, rows, notes, (10, 100, 1000, 10000), extra)

    rows.append("")
    rows.append("## Single values, each kind alone, 1000 values")
    rows.append("")
    results += values_table(convert, rows, notes)

    rows.append("")
    rows.append("## A host Boolean array to a CFArray")
    rows.append("")
    results += boolean_array_row(convert, rows, notes)

    rows.append("")
    rows.append("## Nested containers, a chain of two entries a level (a number, and the next level or, at the last, kCFNull or nil)")
    rows.append("")
    results += chains_table(convert, rows, notes)

    rows.append("")
    rows.append("## Dictionary and mode members of `CGDisplayQZX`, main display")
    rows.append("")
    rows.append("| member | calls | plug-in instr/call | host calls/call | system calls/call | "
                "ratio (goal <= %.1f) | met | whole instr/call | ratio through Host::Call |"
                % RATIO_GOAL)
    rows.append("|---|---:|---:|---:|---:|---:|---|---:|---:|")
    for member in ("AvailableModes", "CurrentMode", "AllDisplayModes", "Info"):
        f, c = host["member " + member], host["call " + member]
        ok = f.ratio <= RATIO_GOAL
        results.append(ok)
        if not ok:
            notes.append("`%s` misses its ratio; the plug-in's own instructions per call go "
                         "to: %s." % (member, where_it_goes(f, "call")))
        rows.append("| `%s` | %d | %.0f | %.2f | %.2f | %.3f | %s | %.0f | %.3f |" % (
            member, f.operations, f.per_call(f.plugin), sum(f.host_calls.values()) / f.operations,
            sum(f.system_calls.values()) / f.operations, f.ratio, mark(ok), f.per_call(f.total),
            c.ratio))

    rows.append("")
    rows.append("## Per-display queries, main display")
    rows.append("")
    rows.append("| query | calls | plug-in instr/call (goal <= %d) | met | host calls/call | "
                "system calls/call | system call made directly, instr/call | whole member, "
                "instr/call | whole through Host::Call, instr/call |" % QUERY_GOAL)
    rows.append("|---|---:|---:|---|---:|---:|---:|---:|---:|")
    for query, system in (("PixelsWide", "CGDisplayPixelsWide"), ("Bounds", "CGDisplayBounds")):
        f, s, c = host["query " + query], host["system " + system], host["call " + query]
        own = f.per_call(f.plugin)
        ok = own <= QUERY_GOAL
        results.append(ok)
        if not ok:
            notes.append("`%s` misses its goal; the plug-in's own instructions per call go to: %s."
                         % (query, where_it_goes(f, "call")))
        rows.append("| `%s` | %d | %.1f | %s | %s | %.0f (`%s`) | %.0f | %.0f |" % (
            query, f.operations, own, mark(ok), calls_cells(f), s.per_call(s.total), system,
            f.per_call(f.total), c.per_call(c.total)))

    rows.append("")
    rows.append("## `CFString2RBString`, mixed text")
    rows.append("")
    rows.append("| UTF-16 units | calls | plug-in instr/call (goal <= %d under 100 units) | met | "
                "plug-in heap allocations/call (goal: 0 under 100 units) | met | all heap "
                "allocations/call | host calls/call | system calls/call | whole instr/unit | "
                "ratio |" % SHORT_STRING_GOAL)
    rows.append("|---:|---:|---:|---|---:|---|---:|---:|---:|---:|---:|")
    for units in (10, 99, 100, 1000):
        f = convert["CFString2RBString %d" % units]
        allocations = f.plugin_allocations / f.operations
        own = f.per_call(f.plugin)
        short = units < 100
        own_ok, alloc_ok = own <= SHORT_STRING_GOAL, allocations < 0.5
        if short:
            results += [own_ok, alloc_ok]
            if not alloc_ok:
                notes.append("`CFString2RBString` of %d units allocates from the plug-in." % units)
            if not own_ok:
                notes.append("`CFString2RBString` of %d units, the plug-in's own instructions "
                             "per call: %s." % (units, where_it_goes(f, "call")))
        rows.append("| %d | %d | %.0f | %s | %.2f | %s | %.2f | %.2f | %.2f | %.1f | %.3f |" % (
            units, f.operations, own, mark(own_ok) if short else "(no goal)", allocations,
            mark(alloc_ok) if short else "(no goal)", f.all_allocations / f.operations,
            sum(f.host_calls.values()) / f.operations, sum(f.system_calls.values()) / f.operations,
            f.per_item(f.total), f.ratio))
    if notes:
        rows.append("")
        rows.append("## Misses")
        rows.append("")
        rows += ["- " + n for n in notes]
        rows.append("")
        rows.append("Why, and what was tried: `bench/README.md`, \"Misses and what was done "
                    "about them\".")
    rows.append("")
    missed = results.count(False)
    rows.append("%d of %d goals met." % (len(results) - missed, len(results)))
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
    # The last commit that changed what is measured stays the same when later commits are
    # rebased over it, so the figures can be traced after the head has moved on.
    measured = git("log", "-1", "--format=%h", "--", "plugin", "display", "convert", "bundle",
                   "platform", "bench/harness", "bench/plugin_copy", "bench/CMakeLists.txt")
    commit += "` (measured code last changed in `%s`)" % measured
    if git("status", "--porcelain", "--untracked-files=no"):
        commit += " plus uncommitted changes"
    return commit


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
    host = run_suite(build, "host", out_dir)
    convert = run_suite(build, "convert", out_dir)
    report, missed = build_report(host, convert, commit_of(ROOT), bench_standins(build))
    if write:
        with open(os.path.join(ROOT, "bench", "RESULTS.md"), "w") as f:
            f.write(report)
    sys.stdout.write(report)
    return 0


if __name__ == "__main__":
    sys.exit(main())
