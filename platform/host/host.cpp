// The live host: construction and shutdown, loading plug-ins, and the instrumentation.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "calls.h"
#include "plugin_bundle.h"
#include "runtime.h"

namespace qzx_host {
namespace {

Host *gHost = nullptr;
Host::Impl *gLive = nullptr;
// Only ever incremented, so no two hosts share a number. The first host gets 1, which leaves 0
// free for LiveGeneration to mean "no host".
uint64_t gGeneration = 0;

// Library handles whose REALPluginMain has run in this process.
std::set<void *> &StartedLibraries() {
  static std::set<void *> started;
  return started;
}

// Copies a file to a new temporary file; its path, or "" on failure.
std::string TemporaryCopy(const std::string &path) {
  char name[] = "/tmp/qzxhost-plugin-XXXXXX.so";
  int fd = mkstemps(name, 3);
  if (fd < 0) return "";
  close(fd);
  std::ifstream in(path, std::ios::binary);
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out << in.rdbuf();
  if (!in || !out) {
    unlink(name);
    return "";
  }
  return name;
}

}  // namespace

Host::Impl *Live() { return gLive; }
uint64_t LiveGeneration() { return gLive ? gLive->generation : 0; }

namespace {
thread_local int tHeld = 0;  // bookkeeping locks the calling thread holds
}

// The mutex is picked once, here. With no live host it stays null, and the destructor then skips
// the unlock and the count as well.
BookkeepingLock::BookkeepingLock() : mutex_(gLive ? &gLive->bookkeeping : nullptr) {
#ifdef QZX_BENCH_STANDINS
  mutex_ = nullptr;  // the benchmark build runs on one thread and takes no lock
#endif
  if (!mutex_) return;
  mutex_->lock();
  ++tHeld;
}

BookkeepingLock::~BookkeepingLock() {
  if (!mutex_) return;
  --tHeld;
  mutex_->unlock();
}

bool BookkeepingLock::HeldHere() { return tHeld > 0; }

void CheckNotLocked(const char *what) {
  if (!BookkeepingLock::HeldHere()) return;
  std::fprintf(stderr, "qzxhost: %s would run with the bookkeeping lock held\n", what);
  std::abort();
}

void Log(const std::string &line) {
  BookkeepingLock lock;
  if (gLive) gLive->log.push_back(line);
}

void CountLookup(const std::string &key) {
#ifdef QZX_BENCH_STANDINS
  return;  // the benchmark build keeps no lookup counts
#endif
  BookkeepingLock lock;
  if (gLive) ++gLive->lookups[key];
}

void RegisterBuiltins() {
  RegisterArrayClass();
  RegisterVariantClass();
  RegisterExceptionClasses();
  RegisterDictionaryClass();
  RegisterDateClass();
  RegisterMemoryBlockClass();
  RegisterFolderItemClass();
}

Host::Host(Config config) : impl_(new Impl) {
  if (gLive) throw std::logic_error("qzxhost: another Host is still live");
  impl_->config = std::move(config);
  impl_->generation = ++gGeneration;
  for (const std::string &name : impl_->config.refusedClasses) impl_->refusedClasses.insert(name);
  for (const std::string &entry : impl_->config.withheld) {
    Signature sig;
    std::string ignored;
    if (ParseMethodDeclaration(entry, &sig, &ignored)) impl_->withheldSignatures.push_back(sig);
  }
  gLive = impl_.get();
  gHost = this;
  RegisterBuiltins();
  InstallNullCallHandler();
}

Host::~Host() {
  impl_->closing = true;
  DropAllHandlers();
  UnlockObject(impl_->pendingException);
  impl_->pendingException = nullptr;
  while (!impl_->objects.empty()) DestroyObject(*impl_->objects.begin());
  while (!impl_->strings.empty()) {
    REALstring s = *impl_->strings.begin();
    s->refCount = 1;
    UnlockString(s);
  }
  for (auto &[p, record] : impl_->stringData) std::free(p);
  EmptyQuarantine();
  gLive = nullptr;
  gHost = nullptr;
}

Host *Host::Current() { return gHost; }
const Config &Host::config() const { return impl_->config; }

bool Host::LoadPlugin(const std::string &path, std::string *error, bool freshCopy) {
  // A plug-in is a file or a bundle folder; opening a FIFO or a device would wait or read forever.
  struct stat info;
  if (stat(path.c_str(), &info) != 0) {
    *error = "no such plug-in: " + path;
    return false;
  }
  if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) {
    *error = path + " is neither a file nor a bundle folder";
    return false;
  }
  if (IsMachOPlugin(path)) {
    void *main = LoadMachOPlugin(path, freshCopy, error);
    return main && StartPlugin(main, main, path, error);
  }
  std::string file = path;
  if (freshCopy) {
    file = TemporaryCopy(path);
    if (file.empty()) {
      *error = "cannot copy " + path;
      return false;
    }
  }
  void *handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (freshCopy) unlink(file.c_str());
  if (!handle) {
    const char *why = dlerror();
    *error = why ? why : "cannot load " + path;
    return false;
  }
  void *main = dlsym(handle, "REALPluginMain");
  if (!main && !StartedLibraries().count(handle)) {
    *error = path + " has no REALPluginMain";
    dlclose(handle);
    return false;
  }
  return StartPlugin(handle, main, path, error);
}

// Runs a loaded plug-in's REALPluginMain, once per library in the process.
bool Host::StartPlugin(void *handle, void *main, const std::string &path, std::string *error) {
  if (StartedLibraries().count(handle)) {
    *error = path + " is already loaded in this process (load a fresh copy)";
    return false;
  }
  StartedLibraries().insert(handle);
  impl_->libraries.push_back(handle);
  MemberScope scope("the plug-in", "REALPluginMain");
  reinterpret_cast<void (*)(REALresolver)>(main)(reinterpret_cast<REALresolver>(&ResolveEntry));
  return true;
}

bool Host::RegisterClass(REALclassDefinition *definition, std::string *error) {
  std::string ignored;
  return RegisterDefinition(definition, false, error ? error : &ignored);
}

const std::vector<Host::Registration> &Host::Registrations() const { return impl_->registrations; }
const std::vector<std::string> &Host::Log() const { return impl_->log; }
long Host::LiveObjects() const {
  BookkeepingLock lock;
  return (long)impl_->objects.size();
}
long Host::LiveStrings() const {
  BookkeepingLock lock;
  return (long)impl_->strings.size();
}
long Host::LiveStringData() const {
  BookkeepingLock lock;
  return (long)impl_->stringData.size();
}
int32_t Host::ReportedLevel() const { return impl_->reportedLevel; }

long Host::RefCount(const Value &v) const {
  BookkeepingLock lock;
  if (ObjectHeader *h = HeaderOfLocked(v.Object())) return h->refCount;
  if (v.String() && impl_->strings.count(v.String())) return v.String()->refCount;
  return 0;
}

long Host::LookupCount(const std::string &key) const {
  BookkeepingLock lock;
  auto it = impl_->lookups.find(key);
  return it == impl_->lookups.end() ? 0 : it->second;
}

void Host::ResetLookupCounts() {
  BookkeepingLock lock;
  impl_->lookups.clear();
}

long Host::ElementProcCalls(ElementProc proc, ArrayType type) const {
  // The type indexes the counter table directly, so an invalid code must be turned away first.
  if (!ValidArrayType(type)) return 0;
  return impl_->elementProcCalls[(int)proc][type].load();
}

void Host::ResetElementProcCalls() {
  for (auto &row : impl_->elementProcCalls)
    for (auto &count : row) count = 0;
}

void Host::FailNextArrayCreation() { impl_->failNextArray = true; }
bool Host::RefusesClass(const std::string &cls) const { return impl_->refusedClasses.count(cls) != 0; }

bool ClassRefused(const std::string &name) {
  Host::Impl *live = Live();
  return live && !live->refusedClasses.empty() && live->refusedClasses.count(name);
}

bool Withheld(const Signature &sig) {
  Host::Impl *live = Live();
  if (!live) return false;
  for (const Signature &w : live->withheldSignatures)
    if (w.SameAs(sig)) return true;
  return false;
}
REALresolver Host::Resolver() const { return reinterpret_cast<REALresolver>(&ResolveEntry); }

}  // namespace qzx_host
