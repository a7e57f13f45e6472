// The command line of a suite that runs one host configuration per process.
//
// Every such suite takes
//   --version=none|2011.4|...   the host version the host reports (none: no entry; 2013.03
//                               when the option is absent)
//   --withhold=a,b              resolver names (and declarations) the host answers with null
// and adds options of its own, read with Option, FlagOption and AddNames.
#ifndef TESTS_SUPPORT_RUN_OPTIONS_H
#define TESTS_SUPPORT_RUN_OPTIONS_H

#include <set>
#include <string>

#include "host.h"

namespace qzxtest {

// The value of --key=value among the arguments, or `fallback`.
std::string Option(int argc, char **argv, const std::string &key, const std::string &fallback);

// True for --key=1, false for --key with another value, `fallback` without the option.
bool FlagOption(int argc, char **argv, const std::string &key, bool fallback);

// Adds the names of --key=a,b to `names`, leaving out empty ones.
void AddNames(int argc, char **argv, const std::string &key, std::set<std::string> *names);

// Reads --version and --withhold into `config`; returns the version as given.
std::string ReadHostOptions(int argc, char **argv, qzx_host::Config *config);

}  // namespace qzxtest

#endif
