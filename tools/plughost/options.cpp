// Command-line parsing of plughost: one table of options, each with the function that takes
// its value.
#include "options.h"

#include <host.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

// The releases the build makes a system library for (the CMake list QZX_RELEASES, oldest
// first), as "10.4,10.5,...".
#ifndef QZX_RELEASE_LIST
#error "QZX_RELEASE_LIST must name the system releases (tools/plughost/CMakeLists.txt sets it)"
#endif

namespace plughost {

// Cuts the list at its commas and drops empty pieces, so a doubled or trailing comma adds no
// release. The order is kept, and Usage shows the last entry as the default.
std::vector<std::string> Releases() {
  std::vector<std::string> out;
  std::string list = QZX_RELEASE_LIST;
  for (size_t start = 0; start <= list.size();) {
    size_t end = list.find(',', start);
    if (end == std::string::npos) end = list.size();
    if (end > start) out.push_back(list.substr(start, end - start));
    // When no comma is left, end is the list's length, so this step puts start past it and ends
    // the loop. For "10.4,10.5" start goes 0, 5, 10.
    start = end + 1;
  }
  return out;
}

namespace {

// "10.4, 10.5, 10.6 or 10.8" (or "10.4|10.5|10.6|10.8" with a separator for both).
std::string ReleaseText(const char *between, const char *last) {
  std::vector<std::string> releases = Releases();
  std::string text;
  // No separator goes before the first release, and the last one is tested for before the middle
  // ones: two releases are joined by `last` alone, and a single one stands bare.
  for (size_t i = 0; i < releases.size(); ++i)
    text += (i == 0 ? "" : i + 1 == releases.size() ? last : between) + releases[i];
  return text;
}

// Each option's value check: false with the message in `error`.
using Take = bool (*)(const std::string &value, Options *out, std::string *error);

bool TakeSystem(const std::string &v, Options *out, std::string *error) {
  // The value must match a listed release letter for letter. It is compared as text, not as a
  // number, so "10.40" does not pass for "10.4".
  for (const std::string &r : Releases()) {
    if (v != r) continue;
    out->system = v;
    return true;
  }
  *error = "--system takes " + ReleaseText(", ", " or ") + ", not '" + v + "'";
  return false;
}

bool TakeHostVersion(const std::string &v, Options *out, std::string *error) {
  if (v == "none") {
    // "none" clears the optional, which is not the same as leaving the option out: then the
    // default from Options stays.
    out->hostVersion.reset();
    return true;
  }
  char *end = nullptr;
  double d = std::strtod(v.c_str(), &end);
  // strtod stops at the first character it cannot use, so "2013x" leaves *end set. Empty text
  // leaves *end at the terminator and needs its own test. isfinite turns away "inf", "nan" and
  // numbers too large for a double.
  if (v.empty() || *end || !std::isfinite(d)) {
    *error = "--host-version takes a number or none, not '" + v + "'";
    return false;
  }
  out->hostVersion = d;
  return true;
}

// A path into `field`; an empty one is refused with `needs`.
bool TakePath(const std::string &v, std::string *field, const char *needs, std::string *error) {
  *field = v;
  // The field is already overwritten here, but a refusal makes ParseOptions fail, so main never
  // goes on with the empty path.
  if (v.empty()) *error = needs;
  return !v.empty();
}

// An empty Options::displays means the default layout to main, so an empty value is refused rather
// than quietly taken as that choice. TakePlugin and TakeSaveDisplays refuse one for the same
// reason.
bool TakeDisplays(const std::string &v, Options *out, std::string *error) {
  return TakePath(v, &out->displays, "--displays needs a layout file (leave the option out for the default layout)",
                  error);
}

bool TakePlugin(const std::string &v, Options *out, std::string *error) {
  return TakePath(v, &out->plugin, "--plugin needs a path (leave the option out for the Linux library of the build)",
                  error);
}

bool TakeWithoutClass(const std::string &v, Options *out, std::string *error) {
  // Blanks and parentheses are refused, so a declaration pasted in place of a plain class name is
  // reported at once.
  if (v.empty() || v.find_first_of(" \t()") != std::string::npos) {
    *error = "--without-class takes a class name, not '" + v + "'";
    return false;
  }
  // A set, so naming a class twice has the same effect as naming it once.
  out->withoutClasses.insert(v);
  return true;
}

bool TakeNow(const std::string &v, Options *out, std::string *error) {
  // Left unset until ParseUTCTime succeeds; it must not be read on the failing path.
  int64_t seconds;
  if (!qzx_host::ParseUTCTime(v, &seconds)) {
    *error = "--now takes a UTC time YYYY-MM-DDTHH:MM:SSZ (such as 2024-01-31T12:00:00Z), not '" + v + "'";
    return false;
  }
  out->now = seconds;
  return true;
}

bool TakeSaveDisplays(const std::string &v, Options *out, std::string *error) {
  return TakePath(v, &out->saveDisplays, "--save-displays needs a file to write the layout to", error);
}

bool TakeInline(const std::string &v, Options *out, std::string *) {
  out->inline_ = v;
  // A flag of its own, because -e '' is a script too, though its text is empty. A second -e
  // replaces the text of the first.
  out->hasInline = true;
  return true;
}

// A row has either `take` or `flag`. ParseOptions looks at `take` first and follows `flag` only
// when `take` is null, so a row with neither would go through a null member pointer.
struct Option {
  const char *name;
  Take take;            // null: a switch without a value
  bool Options::*flag;  // the switch's field, set to `value`
  bool value;
};

// --members and --help are not here: the value of --members is optional, which a row cannot
// express, and --help ends the parsing. Usage is written by hand, so a new row needs its line
// there too.
const Option kOptions[] = {
    {"--system", TakeSystem, nullptr, false},
    {"--host-version", TakeHostVersion, nullptr, false},
    {"--development", nullptr, &Options::development, true},
    {"--no-siblings", nullptr, &Options::siblings, false},
    {"--displays", TakeDisplays, nullptr, false},
    {"--plugin", TakePlugin, nullptr, false},
    {"--without-class", TakeWithoutClass, nullptr, false},
    {"--now", TakeNow, nullptr, false},
    {"--save-displays", TakeSaveDisplays, nullptr, false},
    {"--quiet", nullptr, &Options::quiet, true},
    {"-e", TakeInline, nullptr, false},
};

// The whole argument must equal the name, so "--system=10.5" is not found and ends up as an
// unknown option.
const Option *FindOption(const std::string &arg) {
  for (const Option &o : kOptions)
    if (arg == o.name) return &o;
  return nullptr;
}

// What is left once every option is read: one script or -e, or --members without either.
bool CheckScript(const Options &opts, OptionError *error) {
  if (opts.members) {
    if (opts.hasInline || !opts.script.empty()) *error = {"--members lists members: give it no script", false};
    return !opts.hasInline && opts.script.empty();
  }
  // True when exactly one of the two is given. With a script alone it compares false with true and
  // passes; with neither it compares true with true, and with both false with false, and the error
  // below follows.
  if (opts.script.empty() != !opts.hasInline) return true;
  *error = {opts.hasInline ? "give either a script or -e, not both" : "no script given", true};
  return false;
}

}  // namespace

std::string Usage() {
  std::string system = "  --system " + ReleaseText("|", "|");
  // Pads to 33 columns but adds at least one space, so a long list still stands apart from its
  // note. "10.4|10.5|10.6|10.8" makes 30 characters and gets 3 spaces.
  system.resize(std::max<size_t>(system.size() + 1, 33), ' ');  // the column of the other options' notes
  return "usage: plughost [options] SCRIPT.bas\n"
         "       plughost [options] -e 'STATEMENTS'\n"
         "       plughost [options] --members [CLASS]   the classes, or one class's declarations\n"
         "options:\n" +
         system + "stand-in system release (default " + Releases().back() +
         ")\n"
         "  --host-version V|none          version the host reports (default 2013.03)\n"
         "  --development                  run as the development environment\n"
         "  --no-siblings                  do not load the sibling plug-in\n"
         "  --displays FILE                display layout file instead of the default layout\n"
         "  --plugin PATH                  the plug-in to load: the Linux library, or the Mach-O\n"
         "                                 bundle (its .bundle folder or its executable)\n"
         "  --without-class NAME           the host refuses to make that class (repeatable)\n"
         "  --now YYYY-MM-DDTHH:MM:SSZ     the host clock's now, which a new Date holds\n"
         "  --save-displays FILE           when the script ends, write the displays as a layout file\n"
         "  --quiet                        no output but errors\n";
}

bool ParseOptions(int argc, char **argv, Options *out, OptionError *error) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // The table is searched before the general test for a leading dash; otherwise each known
    // option would be called unknown.
    if (const Option *o = FindOption(arg)) {
      if (!o->take) {
        out->*o->flag = o->value;
        continue;
      }
      if (i + 1 >= argc) {
        *error = {arg + " needs a value", true};
        return false;
      }
      error->showUsage = false;  // the message says what the option takes
      // The next argument is taken whatever it looks like: after --displays, "--quiet" is a file
      // name.
      if (!o->take(argv[++i], out, &error->message)) return false;
    } else if (arg == "--members") {
      out->members = true;
      // Only an argument without a leading dash is taken as the class, so "--members --quiet"
      // still lists the classes and sets the switch.
      if (i + 1 < argc && argv[i + 1][0] != '-') out->membersOf = argv[++i];
    } else if (arg == "-h" || arg == "--help") {
      *error = {"", true};
      return false;
    } else if (arg.size() > 1 && arg[0] == '-') {
      *error = {"unknown option " + arg, true};
      return false;
    } else if (out->script.empty() && !out->hasInline) {
      // A lone "-" gets here as well, since an option needs more than one character, and is taken
      // as a file name.
      out->script = arg;
    } else {
      *error = {"more than one script given", true};
      // Reached also by a script after -e; the opposite order is caught by CheckScript.
      return false;
    }
  }
  // Checked after the loop, so that options may stand before or after the script.
  return CheckScript(*out, error);
}

}  // namespace plughost
