// qzx_bench: the benchmark harness, a host application on the stand-in host. It loads the
// default display layout, starts a host (version 2013.03, built application), loads the
// sibling plug-in and the plug-in, and measures one set of figures (see scripts/bench, which
// runs it under callgrind).
//   qzx_bench --suite=host|convert --plugins=DIR [--plugin=PATH]
// DIR holds SiblingsQZX.so and, unless PATH names another build of the plug-in (the bundle),
// DisplayServicesQZX.so. The host suite calls the display members as the host does; the
// convert suite calls the conversion functions, which the plug-in keeps hidden, where they
// lie in the loaded plug-in, found by their symbols. With the bundle it prints the range the
// system's loader mapped it at ("image START END"), where its functions end ("text START
// END") and each function's address ("symbol ADDRESS NAME"), since callgrind knows the
// bundle's code only by address.
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bundle_symbols.h"
#include "figures.h"
#include "host.h"
#include "loader.h"
#include "simulator.h"

namespace {

std::string Option(int argc, char **argv, const std::string &key) {
  std::string prefix = "--" + key + "=";
  for (int i = 1; i < argc; i++)
    if (std::strncmp(argv[i], prefix.c_str(), prefix.size()) == 0) return argv[i] + prefix.size();
  return "";
}

bool Load(qzx_host::Host &host, const std::string &file) {
  std::string error;
  if (host.LoadPlugin(file, &error)) return true;
  std::fprintf(stderr, "qzx_bench: cannot load %s: %s\n", file.c_str(), error.c_str());
  return false;
}

// The functions of the loaded plug-in at `plugin` by symbol (the bundle's printed too).
std::map<std::string, uintptr_t> PluginFunctions(const std::string &plugin) {
  std::vector<qzx_loader::Range> ranges = qzx_loader::LoadedRanges();
  if (ranges.empty()) return LibraryFunctions(plugin);
  std::string name = plugin.substr(plugin.find_last_of('/') + 1);
  name = name.substr(0, name.find(".bundle"));
  uintptr_t textEnd = 0;
  std::map<std::string, uintptr_t> functions =
      BundleFunctions(plugin + "/Contents/MacOS/" + name, ranges[0].start, &textEnd);
  std::printf("image\t%#lx\t%#lx\n", (unsigned long)ranges[0].start, (unsigned long)(ranges[0].start + ranges[0].size));
  std::printf("text\t%#lx\t%#lx\n", (unsigned long)ranges[0].start, (unsigned long)textEnd);
  for (const auto &f : functions) std::printf("symbol\t%#lx\t%s\n", (unsigned long)f.second, f.first.c_str());
  return functions;
}

}  // namespace

int main(int argc, char **argv) {
  std::string suite = Option(argc, argv, "suite");
  std::string dir = Option(argc, argv, "plugins"), plugin = Option(argc, argv, "plugin");
  if ((suite != "host" && suite != "convert") || dir.empty()) {
    std::fprintf(stderr, "usage: qzx_bench --suite=host|convert --plugins=DIR [--plugin=PATH]\n");
    return 2;
  }
  if (SimLoadDefaultLayout() != 0) {
    std::fprintf(stderr, "qzx_bench: no display layout: %s\n", SimLastError());
    return 2;
  }
  qzx_host::Config config;
  config.version = 2013.03;
  config.inRuntime = true;
  qzx_host::Host host(config);
  if (plugin.empty()) plugin = dir + "/DisplayServicesQZX.so";
  if (!Load(host, dir + "/SiblingsQZX.so") || !Load(host, plugin)) return 2;
  std::map<std::string, uintptr_t> functions = PluginFunctions(plugin);
  if (suite == "host") return RunHostFigures(host);
  return RunConvertFigures(host, plugin, functions);
}
