"""Runs the harness under callgrind, reads each figure's dump, prints every figure beside its
goal and, with --write, writes them to bench/RESULTS.md.

    python3 bench/figures.py BUILD_DIR [--write]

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
SPREAD_GOAL = 0.10
QUERY_GOAL = 50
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


def run_suite(build, suite, out_dir):
    """Runs one suite of the harness under callgrind; {figure name: Figure}."""
    harness = os.path.join(build, "bench", "qzx_bench")
    framework = os.path.join(build, "systems", "10.8", "System", "Library", "Frameworks",
                             "ApplicationServices.framework")
    if suite == "host":
        plugin = os.path.join(build, "plugins", "DisplayServicesQZX.so")
        args = ["--suite=host", "--plugins=" + os.path.join(build, "plugins")]
    else:
        plugin = os.path.join(build, "bench", "BenchConvertQZX.so")
        args = ["--suite=convert", "--library=" + plugin]
    out = os.path.join(out_dir, suite + ".out")
    for name in os.listdir(out_dir):
        if name.startswith(suite + ".out"):
            os.unlink(os.path.join(out_dir, name))
    env = dict(os.environ, LD_LIBRARY_PATH=framework)
    command = ["valgrind", "--tool=callgrind", "--compress-strings=no",
               "--compress-pos=no", "--dump-instr=no", "--callgrind-out-file=" + out,
               harness] + args
    done = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          text=True)
    if done.returncode != 0:
        sys.stderr.write(done.stderr)
        sys.exit("bench: the %s suite failed (status %d)" % (suite, done.returncode))
    manifest = {}
    for line in done.stdout.splitlines():
        parts = line.split("\t")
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


def dictionary_table(figures, function, rows, notes, sizes):
    flat = [figures["%s flat %d" % (function, n)] for n in sizes]
    own = [f.per_item(f.plugin) for f in flat]
    whole = [f.per_item(f.total) for f in flat]
    own_spread = max(own) / min(own) - 1
    whole_spread = max(whole) / min(whole) - 1
    rows.append("| dictionary | calls | ratio (goal <= %.1f) | met | plug-in instr/entry | "
                "whole instr/entry |" % RATIO_GOAL)
    rows.append("|---|---:|---:|---|---:|---:|")
    results = []
    for label, f in [("flat %d" % n, figures["%s flat %d" % (function, n)]) for n in sizes] + \
            [("nested (%d entries)" % (figures[function + " nested"].items //
                                       figures[function + " nested"].operations),
              figures[function + " nested"])]:
        ok = f.ratio <= RATIO_GOAL
        results.append(ok)
        if not ok:
            notes.append("`%s` %s misses its ratio; the plug-in's own instructions per entry "
                         "go to: %s." % (function, label, where_it_goes(f, "item")))
        rows.append("| %s | %d | %.3f | %s | %.0f | %.0f |" % (
            label, f.operations, f.ratio, mark(ok), f.per_item(f.plugin), f.per_item(f.total)))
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


def build_report(host, convert, commit):
    rows, results, notes = [], [], []
    rows.append("# Benchmark results")
    rows.append("")
    rows.append("Commit `%s, %s, %s. Instructions counted by callgrind (one run per suite, "
                "one dump per figure; see `bench/README.md` for what is measured and how)."
                % (commit, time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime()), valgrind_version()))
    rows.append("")
    rows.append("Reproduce: `scripts/bench` (builds `build/` first), or `scripts/bench BUILD_DIR`.")
    rows.append("")
    rows.append("Ratio = instructions of the whole operation / instructions outside the "
                "plug-in's own object (host, system, C and C++ libraries).")
    for function in ("CFDictionaryRB", "NewCFDictionary"):
        rows.append("")
        rows.append("## `%s`, mixed entries (strings, numbers, booleans, dates, data)" % function)
        rows.append("")
        results += dictionary_table(convert, function, rows, notes, (10, 100, 1000, 10000))

    rows.append("")
    rows.append("## Dictionary and mode members of `CGDisplayQZX`, main display")
    rows.append("")
    rows.append("| member | calls | ratio (goal <= %.1f) | met | plug-in instr/call | "
                "whole instr/call | ratio through Host::Call |" % RATIO_GOAL)
    rows.append("|---|---:|---:|---|---:|---:|---:|")
    for member in ("AvailableModes", "CurrentMode", "AllDisplayModes", "Info"):
        f, c = host["member " + member], host["call " + member]
        ok = f.ratio <= RATIO_GOAL
        results.append(ok)
        if not ok:
            notes.append("`%s` misses its ratio; the plug-in's own instructions per call go "
                         "to: %s." % (member, where_it_goes(f, "call")))
        rows.append("| `%s` | %d | %.3f | %s | %.0f | %.0f | %.3f |" % (
            member, f.operations, f.ratio, mark(ok), f.per_call(f.plugin), f.per_call(f.total),
            c.ratio))

    rows.append("")
    rows.append("## Per-display queries, main display")
    rows.append("")
    rows.append("| query | calls | plug-in instr/call (goal < %d) | met | system call made "
                "directly, instr/call | whole member, instr/call | whole through Host::Call, "
                "instr/call |" % QUERY_GOAL)
    rows.append("|---|---:|---:|---|---:|---:|---:|")
    for query, system in (("PixelsWide", "CGDisplayPixelsWide"), ("Bounds", "CGDisplayBounds")):
        f, s, c = host["query " + query], host["system " + system], host["call " + query]
        own = f.per_call(f.plugin)
        ok = own < QUERY_GOAL
        results.append(ok)
        if not ok:
            notes.append("`%s` misses its goal; the plug-in's own instructions per call go to: %s."
                         % (query, where_it_goes(f, "call")))
        rows.append("| `%s` | %d | %.1f | %s | %.0f (`%s`) | %.0f | %.0f |" % (
            query, f.operations, own, mark(ok), s.per_call(s.total), system,
            f.per_call(f.total), c.per_call(c.total)))

    rows.append("")
    rows.append("## `CFString2RBString`, mixed text")
    rows.append("")
    rows.append("| UTF-16 units | calls | plug-in heap allocations/call (goal: 0 under 100 "
                "units) | met | all heap allocations/call | whole instr/unit | plug-in "
                "instr/unit | ratio |")
    rows.append("|---:|---:|---:|---|---:|---:|---:|---:|")
    for units in (10, 99, 100, 1000):
        f = convert["CFString2RBString %d" % units]
        allocations = f.plugin_allocations / f.operations
        ok = allocations < 0.5 if units < 100 else True
        results.append(ok)
        if not ok:
            notes.append("`CFString2RBString` of %d units allocates from the plug-in." % units)
        rows.append("| %d | %d | %.2f | %s | %.2f | %.1f | %.2f | %.3f |" % (
            units, f.operations, allocations, mark(ok) if units < 100 else "(no goal)",
            f.all_allocations / f.operations, f.per_item(f.total), f.per_item(f.plugin),
            f.ratio))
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


def main():
    args = sys.argv[1:]
    write = "--write" in args
    args = [a for a in args if a != "--write"]
    build = os.path.abspath(args[0] if args else os.path.join(ROOT, "build"))
    out_dir = os.path.join(build, "bench", "callgrind")
    os.makedirs(out_dir, exist_ok=True)
    host = run_suite(build, "host", out_dir)
    convert = run_suite(build, "convert", out_dir)
    report, missed = build_report(host, convert, commit_of(ROOT))
    if write:
        with open(os.path.join(ROOT, "bench", "RESULTS.md"), "w") as f:
            f.write(report)
    sys.stdout.write(report)
    return 0


if __name__ == "__main__":
    sys.exit(main())
