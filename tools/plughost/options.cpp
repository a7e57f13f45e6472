// Command-line parsing of plughost.
#include "options.h"

#include <host.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace plughost {

// The text repeats facts that the code holds elsewhere: the 2013.03 default is set in Options and
// the release names in ParseOptions, so a change to either needs one here too. It is one string
// literal, so the pointer stays good for the whole run.
const char *Usage() {
    return "usage: plughost [options] SCRIPT.bas\n"
           "       plughost [options] -e 'STATEMENTS'\n"
           "       plughost [options] --members [CLASS]   the classes, or one class's declarations\n"
           "options:\n"
           "  --system 10.4|10.5|10.6|10.8   stand-in system release (default 10.8)\n"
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

// Walks argv once from left to right and writes into `out` as it goes, so after a false result
// `out` may be half filled. The last part checks combinations, which can only be judged once the
// whole line is read. A false result with an empty `error` means that help was asked for; main
// then prints the usage to stdout and exits with 0.
bool ParseOptions(int argc, char **argv, Options *out, std::string *error) {
    static const char *const releases[] = {"10.4", "10.5", "10.6", "10.8", nullptr};
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // Takes the next argument as the option's value and moves `i` past it. It does not look at
        // what the argument holds, so `--plugin --quiet` gives a plug-in path of "--quiet".
        auto value = [&](std::string *dst) {
            if (i + 1 >= argc) {
                *error = arg + " needs a value";
                return false;
            }
            *dst = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--system") {
            if (!value(&v)) return false;
            bool known = false;
            for (int r = 0; releases[r]; ++r) known = known || v == releases[r];
            if (!known) {
                *error = "--system takes 10.4, 10.5, 10.6 or 10.8, not '" + v + "'";
                return false;
            }
            out->system = v;
        } else if (arg == "--host-version") {
            if (!value(&v)) return false;
            if (v == "none") {
                out->hostVersion.reset();
            } else {
                // The number must use up the whole text: "2013x" leaves `end` at the x. An empty
                // value needs its own test, since there `end` already stands on the terminator.
                // The finite test turns away "inf", "nan" and an overflow such as 1e999.
                char *end = nullptr;
                double d = std::strtod(v.c_str(), &end);
                if (v.empty() || *end || !std::isfinite(d)) {
                    *error = "--host-version takes a number or none, not '" + v + "'";
                    return false;
                }
                out->hostVersion = d;
            }
        } else if (arg == "--development") {
            out->development = true;
        } else if (arg == "--no-siblings") {
            out->siblings = false;
        } else if (arg == "--displays") {
            if (!value(&out->displays)) return false;
            if (out->displays.empty()) {
                *error = "--displays needs a layout file (leave the option out for the default layout)";
                return false;
            }
        } else if (arg == "--plugin") {
            if (!value(&out->plugin)) return false;
            if (out->plugin.empty()) {
                *error = "--plugin needs a path (leave the option out for the Linux library of the build)";
                return false;
            }
        } else if (arg == "--without-class") {
            if (!value(&v)) return false;
            if (v.empty() || v.find_first_of(" \t()") != std::string::npos) {
                *error = "--without-class takes a class name, not '" + v + "'";
                return false;
            }
            out->withoutClasses.insert(v);
        } else if (arg == "--now") {
            if (!value(&v)) return false;
            // Has no value until ParseUTCTime succeeds, so it may be read only after that test.
            int64_t seconds;
            if (!qzxhost::ParseUTCTime(v, &seconds)) {
                *error = "--now takes a UTC time YYYY-MM-DDTHH:MM:SSZ (such as 2024-01-31T12:00:00Z), not '" + v + "'";
                return false;
            }
            out->now = seconds;
        } else if (arg == "--save-displays") {
            if (!value(&out->saveDisplays)) return false;
            if (out->saveDisplays.empty()) {
                *error = "--save-displays needs a file to write the layout to";
                return false;
            }
        } else if (arg == "--quiet") {
            out->quiet = true;
        } else if (arg == "--members") {
            out->members = true;
            // The class is optional, so the next argument is taken only when it does not start
            // with a dash: `--members --quiet` lists the classes and still sets quiet.
            if (i + 1 < argc && argv[i + 1][0] != '-') out->membersOf = argv[++i];
        } else if (arg == "-e") {
            if (!value(&out->inline_)) return false;
            out->hasInline = true;
        } else if (arg == "-h" || arg == "--help") {
            *error = "";
            return false;
        } else if (arg.size() > 1 && arg[0] == '-') {
            *error = "unknown option " + arg;
            return false;
        } else if (out->script.empty() && !out->hasInline) {
            // A lone "-" also lands here, as the test for unknown options wants at least two
            // characters.
            out->script = arg;
        } else {
            *error = "more than one script given";
            return false;
        }
    }
    // Comes before the script check, because a listing is the one mode in which having no script
    // is right.
    if (out->members) {
        if (out->hasInline || !out->script.empty()) {
            *error = "--members lists members: give it no script";
            return false;
        }
        return true;
    }
    // True when both or neither are given. With `a.bas -e x` the sides are false and false; with
    // no script at all they are true and true.
    if (out->script.empty() == !out->hasInline) {
        *error = out->hasInline ? "give either a script or -e, not both" : "no script given";
        return false;
    }
    return true;
}

}  // namespace plughost
