"""The plug-in's own instructions in the bundle users get, beside the Linux library's: runs the
harness's host suite under callgrind once with each build and prints, for every figure, the
instructions that ran inside the plug-in per call.

    python3 bench/bundle_figures.py BUILD_DIR

The Linux library is its own ELF object; the bundle runs in memory that the system's loader
mapped, which callgrind counts under no object ("???"), so its instructions are those of the
functions whose addresses lie in the range the harness prints ("image START END"). No goal is
checked here: the figures show what the other compiler and calling convention cost."""

import os
import sys
import tempfile

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import callgrind_costs  # noqa: E402


def run(build, plugin, out_dir):
    """{figure: (calls, own instructions)} of one host-suite run with `plugin`."""
    args = ["--suite=host", "--plugins=" + os.path.join(build, "plugins"), "--plugin=" + plugin]
    lines = callgrind_costs.run_harness(build, args, os.path.join(out_dir, "host.out"),
                                        "the host suite with %s" % plugin)
    manifest, ranges = {}, []
    for parts in lines:
        if len(parts) == 4 and parts[0] == "figure":
            manifest[parts[1]] = int(parts[2])
        elif len(parts) == 3 and parts[0] == "image":
            ranges.append((int(parts[1], 16), int(parts[2], 16)))
    elf = os.path.realpath(plugin) if not ranges else None

    def own(obj, function):
        if elf:
            return obj == elf
        if obj != "???" or not function.startswith("0x"):
            return False
        address = int(function.split("'")[0], 16)  # "0x...'2": a recursion's second context
        return any(low <= address < high for low, high in ranges)

    figures = {}
    for name in sorted(os.listdir(out_dir)):
        if name.startswith("host.out."):
            dump = callgrind_costs.Dump(os.path.join(out_dir, name))
            if dump.trigger in manifest:
                cost = sum(v for (o, f), v in dump.by_function.items() if own(o, f))
                figures[dump.trigger] = (manifest[dump.trigger], cost)
            os.unlink(os.path.join(out_dir, name))
    return figures


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: bundle_figures.py BUILD_DIR")
    build = os.path.abspath(sys.argv[1])
    bundle = os.path.join(build, "plugins", "DisplayServicesQZX.bundle")
    if not os.path.isdir(bundle):
        print("bench: no bundle in %s; the bundle's figures are left out" % bundle)
        return
    with tempfile.TemporaryDirectory() as out_dir:
        linux = run(build, os.path.join(build, "plugins", "DisplayServicesQZX.so"), out_dir)
        mach = run(build, bundle, out_dir)
    print()
    print("The plug-in's own instructions per call, Linux library and bundle:")
    print("%-48s %12s %12s" % ("figure", "Linux", "bundle"))
    for name in sorted(linux):
        if name.startswith(("system ", "call ")) or name not in mach:
            continue
        (calls, so_cost), (_, bundle_cost) = linux[name], mach[name]
        print("%-48s %12.1f %12.1f" % (name, so_cost / calls, bundle_cost / calls))


if __name__ == "__main__":
    main()
