// Reads the command-line options of a suite's host configuration.
#include "run_options.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

namespace qzxtest {

// The value of --key=value among the arguments, or `fallback`.
std::string Option(int argc, char **argv, const std::string &key, const std::string &fallback) {
  std::string prefix = "--" + key + "=";
  for (int i = 1; i < argc; i++)
    if (std::strncmp(argv[i], prefix.c_str(), prefix.size()) == 0) return argv[i] + prefix.size();
  return fallback;
}

// True for --key=1, false for --key with another value, `fallback` without the option.
bool FlagOption(int argc, char **argv, const std::string &key, bool fallback) {
  return Option(argc, argv, key, fallback ? "1" : "0") == "1";
}

// Adds the names of --key=a,b to `names`, leaving out empty ones.
void AddNames(int argc, char **argv, const std::string &key, std::set<std::string> *names) {
  std::stringstream list(Option(argc, argv, key, ""));
  for (std::string name; std::getline(list, name, ',');)
    if (!name.empty()) names->insert(name);
}

// Reads --version and --withhold into `config`; returns the version as given.
std::string ReadHostOptions(int argc, char **argv, qzx_host::Config *config) {
  std::string version = Option(argc, argv, "version", "2013.03");
  if (version == "none") config->version = std::nullopt;
  else config->version = std::strtod(version.c_str(), nullptr);
  AddNames(argc, argv, "withhold", &config->withheld);
  return version;
}

}  // namespace qzxtest
