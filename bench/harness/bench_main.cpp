// qzx_bench: the benchmark harness, a host application on the stand-in host. It loads the
// default display layout, starts a host (version 2013.03, built application), loads the
// plug-ins and measures one set of figures (see scripts/bench, which runs it under callgrind).
//   qzx_bench --suite=host --plugins=DIR        DIR/SiblingsQZX.so, DIR/DisplayServicesQZX.so
//   qzx_bench --suite=convert --library=FILE [--plugins=DIR]
//                                               the benchmark copy of the plug-in, after
//                                               DIR/SiblingsQZX.so when DIR is given
#include <cstdio>
#include <cstring>
#include <string>

#include "figures.h"
#include "host.h"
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
        std::string dir = Option(argc, argv, "plugins");
        if (!Load(host, dir + "/SiblingsQZX.so") || !Load(host, dir + "/DisplayServicesQZX.so"))
            return 2;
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
