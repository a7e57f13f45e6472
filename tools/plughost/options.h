// The command line of plughost.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace plughost {

struct Options {
  std::string system;                           // --system: "" keeps the release already loaded
  std::optional<double> hostVersion = 2013.03;  // --host-version; nullopt for "none"
  bool development = false;                     // --development
  bool siblings = true;                         // --no-siblings clears it
  std::string displays;                         // --displays FILE
  std::string plugin;                           // --plugin PATH: "" loads the Linux library of the build
  std::set<std::string> withoutClasses;         // --without-class NAME, repeatable
  std::optional<int64_t> now;                   // --now: seconds since 1970 GMT; nullopt: the real clock
  std::string saveDisplays;                     // --save-displays FILE: "" writes nothing
  bool quiet = false;                           // --quiet
  std::string inline_;                          // -e STATEMENTS
  bool hasInline = false;
  std::string script;     // SCRIPT.bas
  bool members = false;   // --members [CLASS]: list instead of running
  std::string membersOf;  // the CLASS of --members ("" lists the classes)
};

// Why a command line was refused: the message (empty for --help), and whether the usage
// should follow it (not after a bad value, whose message says what the option takes).
struct OptionError {
  std::string message;
  bool showUsage = true;
};

// Parses argv; on a bad command line gives false with the reason in `error`.
bool ParseOptions(int argc, char **argv, Options *out, OptionError *error);

// The system releases the build has, oldest first (the build's QZX_RELEASES).
std::vector<std::string> Releases();

// The usage text.
std::string Usage();

}  // namespace plughost
