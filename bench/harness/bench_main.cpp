// qzx_bench: the benchmark harness, a host application on the stand-in host. It loads the
// default display layout, starts a host (version 2013.03, built application), loads the
// plug-ins and measures one set of figures (see scripts/bench, which runs it under callgrind).
//   qzx_bench --suite=host --plugins=DIR        DIR/SiblingsQZX.so, DIR/DisplayServicesQZX.so
//   qzx_bench --suite=host --plugins=DIR --plugin=PATH   the plug-in from PATH (the bundle:
//                                               its mapped range is printed as "image START END")
//   qzx_bench --suite=convert --library=FILE [--plugins=DIR]
//                                               the benchmark copy of the plug-in, after
//                                               DIR/SiblingsQZX.so when DIR is given
#include <cstdio>
#include <cstring>
#include <string>

#include "figures.h"
#include "host.h"
#include "loader.h"
#include "simulator.h"

namespace {

std::string Option(int argc, char **argv, const std::string &key)
{
    std::string prefix = "--" + key + "=";
    for (int i = 1; i < argc; i++)
        if (std::strncmp(argv[i], prefix.c_str(), prefix.size()) == 0)
            return argv[i] + prefix.size();
    return "";
}

bool Load(qzxhost::Host &host, const std::string &file)
{
    std::string error;
    if (host.LoadPlugin(file, &error))
        return true;
    std::fprintf(stderr, "qzx_bench: cannot load %s: %s\n", file.c_str(), error.c_str());
    return false;
}

}  // namespace

int main(int argc, char **argv)
{
    std::string suite = Option(argc, argv, "suite");
    if (SimLoadDefaultLayout() != 0) {
        std::fprintf(stderr, "qzx_bench: no display layout: %s\n", SimLastError());
        return 2;
    }
    qzxhost::Config config;
    config.version = 2013.03;
    config.inRuntime = true;
    qzxhost::Host host(config);
    if (suite == "host") {
        std::string dir = Option(argc, argv, "plugins"), plugin = Option(argc, argv, "plugin");
        if (plugin.empty())
            plugin = dir + "/DisplayServicesQZX.so";
        if (!Load(host, dir + "/SiblingsQZX.so") || !Load(host, plugin))
            return 2;
        // The bundle's code runs in memory the system's loader mapped, which callgrind counts
        // as no object: bench/bundle_figures.py tells its instructions by this range.
        for (const qzxloader::Range &range : qzxloader::LoadedRanges())
            std::printf("image\t%#lx\t%#lx\n", (unsigned long)range.start,
                        (unsigned long)(range.start + range.size));
        return RunHostFigures(host);
    }
    if (suite == "convert") {
        std::string library = Option(argc, argv, "library");
        std::string dir = Option(argc, argv, "plugins");
        if ((!dir.empty() && !Load(host, dir + "/SiblingsQZX.so")) || !Load(host, library))
            return 2;
        return RunConvertFigures(host, library);
    }
    std::fprintf(stderr, "usage: qzx_bench --suite=host --plugins=DIR | --suite=convert --library=FILE [--plugins=DIR]\n");
    return 2;
}
