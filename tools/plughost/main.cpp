// plughost: loads the plug-in (and the sibling plug-in) into the stand-in host on a chosen
// stand-in system release and runs a host script against it.
#include <simulator.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "check.h"
#include "interp.h"
#include "members.h"
#include "misuse.h"
#include "options.h"
#include "parser.h"

using namespace plughost;

namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// The folder that holds this executable.
std::string ExecutableDir() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  buf[n] = '\0';
  std::string path(buf);
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

// A folder from the environment, else one relative to the executable.
std::string LocateDir(const char *envName, const char *relative) {
  const char *env = std::getenv(envName);
  if (env && *env) return env;
  return ExecutableDir() + "/" + relative;
}

// Makes the process run on `release`: when another release's library is loaded, runs this
// program again with the library search path pointing at that release's framework.
bool SelectSystem(const std::string &release, char **argv) {
  if (release.empty() || release == SimSystemVersion()) return true;
  const char *tried = std::getenv("PLUGHOST_SYSTEM_SELECTED");
  if (tried && release == tried) {
    std::fprintf(stderr, "plughost: cannot load system %s (loaded %s); check %s\n", release.c_str(), SimSystemVersion(),
                 LocateDir("QZX_SYSTEMS_DIR", "../../systems").c_str());
    return false;
  }
  std::string fw = LocateDir("QZX_SYSTEMS_DIR", "../../systems") + "/" + release +
                   "/System/Library/Frameworks/ApplicationServices.framework";
  const char *old = std::getenv("LD_LIBRARY_PATH");
  std::string path = old && *old ? fw + ":" + old : fw;
  setenv("LD_LIBRARY_PATH", path.c_str(), 1);
  setenv("PLUGHOST_SYSTEM_SELECTED", release.c_str(), 1);
  execv("/proc/self/exe", argv);
  std::fprintf(stderr, "plughost: cannot restart for system %s: %s\n", release.c_str(), std::strerror(errno));
  return false;
}

// Reads a whole script file; false when it cannot be read (a folder included).
bool ReadFile(const std::string &path, std::string *out) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  *out = text.str();
  return true;
}

// Whether `path` can be written without running anything first: a file that is there and
// writable, or a writable folder to make it in; errno tells why not.
bool CanWriteFile(const std::string &path) {
  struct stat info;
  if (stat(path.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) {
      errno = EISDIR;
      return false;
    }
    return access(path.c_str(), W_OK) == 0;
  }
  size_t slash = path.find_last_of('/');
  std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  return access(folder.c_str(), W_OK | X_OK) == 0;
}

// The plug-in under test: --plugin, else QZX_PLUGIN (which the test configurations set to
// either build), else the Linux library of the build.
std::string PluginPath(const Options &opts, const std::string &dir) {
  const char *env = std::getenv("QZX_PLUGIN");
  if (!opts.plugin.empty()) return opts.plugin;
  return env && *env ? env : dir + "/DisplayServicesQZX.so";
}

// Loads the sibling plug-in (unless left out) and the plug-in under test.
bool LoadPlugins(qzx_host::Host &host, const Options &opts) {
  std::string dir = LocateDir("QZX_PLUGINS_DIR", "../../plugins");
  std::string paths[2] = {opts.siblings ? dir + "/SiblingsQZX.so" : "", PluginPath(opts, dir)};
  for (const std::string &path : paths) {
    if (path.empty()) continue;
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
      std::fprintf(stderr, "plughost: no such plug-in: %s\n", path.c_str());
      return false;
    }
    std::string err;
    if (!host.LoadPlugin(path, &err)) {
      std::fprintf(stderr, "plughost: cannot load %s: %s\n", path.c_str(), err.c_str());
      return false;
    }
  }
  return true;
}

// Prints what --members asks for: the classes, or one class's declarations.
int ListMembers(qzx_host::Host &host, const std::string &cls) {
  if (cls.empty()) {
    std::fputs(ClassListing(host).c_str(), stdout);
    return 0;
  }
  std::string text;
  if (!MemberListing(host, cls, &text)) {
    std::vector<std::string> names = host.ClassNames();
    names.push_back("Simulator");
    std::string hint = Suggestion(names, cls);
    std::fprintf(stderr, "plughost: the host has no class %s%s (plughost --members lists the classes)\n", cls.c_str(),
                 hint.empty() ? "" : ("; " + hint).c_str());
    return kExitUsage;
  }
  std::fputs(text.c_str(), stdout);
  return 0;
}

// Compiles the script against the classes the host now has; prints each fault and gives false
// when there is one.
bool Compiles(qzx_host::Host &host, const Program &program, const std::string &name) {
  std::vector<CompileError> errors = CheckProgram(host, program);
  for (const CompileError &e : errors)
    std::fprintf(stderr, "%s:%d:%d: %s\n", name.c_str(), e.line, e.column, e.message.c_str());
  return errors.empty();
}

}  // namespace

int main(int argc, char **argv) {
  Options opts;
  OptionError error;
  if (!ParseOptions(argc, argv, &opts, &error)) {
    if (error.message.empty()) {
      std::fputs(Usage().c_str(), stdout);
      return 0;
    }
    std::fprintf(stderr, "plughost: %s\n%s", error.message.c_str(), error.showUsage ? Usage().c_str() : "");
    return kExitUsage;
  }
  if (!SelectSystem(opts.system, argv)) return kExitUsage;

  std::string name = opts.hasInline ? "-e" : opts.script, source = opts.inline_;
  if (!opts.members && !opts.hasInline && !ReadFile(opts.script, &source)) {
    std::fprintf(stderr, "plughost: cannot read %s\n", opts.script.c_str());
    return kExitUsage;
  }
  Program program;
  try {
    program = ParseProgram(source);
  } catch (const SyntaxError &e) {
    std::fprintf(stderr, "%s:%d:%d: syntax error: %s\n", name.c_str(), e.line, e.column, e.message.c_str());
    return kExitUsage;
  }

  if (!opts.saveDisplays.empty() && !CanWriteFile(opts.saveDisplays)) {
    std::fprintf(stderr, "plughost: cannot write the layout %s: %s\n", opts.saveDisplays.c_str(), std::strerror(errno));
    return kExitUsage;
  }
  int rc = opts.displays.empty() ? SimLoadDefaultLayout() : SimLoadLayoutFile(opts.displays.c_str());
  if (rc != 0) {
    std::fprintf(stderr, "plughost: cannot load the layout %s: %s\n", opts.displays.c_str(), SimLastError());
    return kExitUsage;
  }

  qzx_host::Config config;
  config.version = opts.hostVersion;
  config.inRuntime = !opts.development;
  config.refusedClasses = opts.withoutClasses;
  config.now = opts.now;
  int status;
  {
    qzx_host::Host host(config);
    if (!LoadPlugins(host, opts)) return kExitUsage;
    if (opts.members) return ListMembers(host, opts.membersOf);
    if (!Compiles(host, program, name)) return kExitUsage;
    SimResetCallLog();
    Interpreter interp(host, program, opts.quiet);
    status = interp.Run(name);
  }
  // Saved as the next program finds the displays: what the program changed for itself is undone.
  if (!opts.saveDisplays.empty()) SimEndProgram();
  if (!opts.saveDisplays.empty() && SimSaveLayoutFile(opts.saveDisplays.c_str()) != 0) {
    std::fprintf(stderr, "plughost: cannot write the layout %s: %s\n", opts.saveDisplays.c_str(), std::strerror(errno));
    return kExitUsage;
  }
  std::string misuse = MisuseReport();
  if (!misuse.empty()) {
    std::fprintf(stderr, "plughost: %s\n", misuse.c_str());
    return kExitFailure;
  }
  return status == 0 ? 0 : kExitFailure;
}
