// The host runtime's inner model: classes, objects, strings, arrays, the live host.
#ifndef QZX_HOST_RUNTIME_H
#define QZX_HOST_RUNTIME_H

#include <cstdint>
#include <atomic>
#include <deque>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "declarations.h"
#include "host.h"
#include "simulator.h"

namespace qzx_host {

struct ClassInfo;

// The 24-byte header in front of every object's instance data.
struct ObjectHeader {
  ClassInfo *cls;    // word 0
  int32_t refCount;  // word 1
  void *elements;    // word 2: an array's element store, else null
  uint32_t magic;    // word 3
  void *hostData;    // word 4: arrays: their ArrayInfo
  uint32_t serial;   // word 5
};
static_assert(sizeof(ObjectHeader) == kObjectHeaderSize, "object header is 24 bytes");

constexpr uint32_t kObjectMagic = 0x51484F42;  // "QHOB"
constexpr uint32_t kStringMagic = 0x51485354;  // "QHST"
constexpr uint32_t kDeadMagic = 0x51444544;    // "QDED": a freed object or string in quarantine
constexpr unsigned char kPoisonByte = 0xDB;

struct MethodInfo {
  std::string declaration;
  Signature sig;
  REALproc function = nullptr;
  bool shared = false;
};

struct PropertyInfo {
  std::string name;
  std::string declaration;  // "name As type"
  TypeRef type;
  REALproc getter = nullptr;  // a function, the standard accessor (-1) or null
  REALproc setter = nullptr;
  uint32_t param = 0;
  bool shared = false;
};

struct ConstantInfo {
  std::string declaration;
  ConstantDecl decl;
};

struct EventInfo {
  std::string declaration;
  Signature sig;
  uint32_t token = 0;  // the host's own word, written into the record's forSystemUse
  ClassInfo *owner = nullptr;
};

struct ClassInfo {
  std::string name;
  std::string superName;
  ClassInfo *super = nullptr;
  uint32_t dataSize = 0;
  REALproc constructor = nullptr;
  REALproc destructor = nullptr;
  std::vector<MethodInfo> methods;  // instance methods, "Constructor" included
  std::vector<MethodInfo> sharedMethods;
  std::vector<PropertyInfo> properties;
  std::vector<PropertyInfo> sharedProperties;
  std::vector<ConstantInfo> constants;
  std::vector<EventInfo> events;
  std::vector<unsigned char> sharedStorage;  // standard accessors of shared properties
  bool builtin = false;
  bool IsSubclassOf(const ClassInfo *other) const;
};

// Payload of an array object (header word 4); the element store is header word 2.
struct ArrayInfo {
  ArrayType type;
  int32_t count;
  int32_t capacity;
  std::string elementClass;  // object arrays with a declared class ("Date"), else ""
  void *store = nullptr;     // the elements; header word 2 too, unless the host hides it
};

// A host string: the record, followed by its buffer (one byte, the text, a terminating zero).
struct StringBlock {
  REALstringStruct rec;
  uint32_t magic;
  uint32_t serial;
  char buffer[1];
};

struct Handler {
  int id = 0;
  REALobject object;
  EventInfo *event;
  Host::EventFunction function;
  void *closure = nullptr;    // ffi_closure
  void *code = nullptr;       // the C function pointer handed out
  void *cif = nullptr;        // ffi_cif and its argument types
  int inFlight = 0;           // calls running now, on any thread
  bool dead = false;          // detached while a call ran: freed when the last call leaves
  bool instanceGone = false;  // detached because its object was destroyed
  bool retired = false;       // detached and no call running: a late call is recorded
};

// What "PluginGetStringData" handed out with a buffer, to check the record given back.
struct StringDataRecord {
  uint32_t length;
  uint32_t encoding;
};

// Freed objects and strings, kept allocated for a while and marked dead (see quarantine.cpp).
struct Quarantine {
  std::unordered_set<const void *> blocks;
  std::deque<std::pair<void *, size_t>> order;  // oldest first
  size_t bytes = 0;
};

struct Host::Impl {
  Config config;
  uint64_t generation = 0;
  std::vector<std::unique_ptr<ClassInfo>> classes;
  std::map<std::string, ClassInfo *, CaseLess> classByName;
  std::unordered_set<ObjectHeader *> objects;
  std::unordered_set<REALstring> strings;
  std::unordered_map<void *, StringDataRecord> stringData;  // buffers handed out by PluginGetStringData
  std::unordered_set<const void *> disposedStringData;      // buffers given back (until reused)
  Quarantine quarantine;                                    // freed objects and strings
  bool closing = false;  // the host is destroying what is left: no misuse is recorded
  std::vector<Host::Registration> registrations;
  std::vector<std::string> log;
  std::map<std::string, long> lookups;
  REALobject pendingException = nullptr;
  // Attached handlers by their object (each object's in the order attached), and the object
  // of each handler id: found without a walk over every handler of the process.
  std::unordered_map<REALobject, std::vector<std::unique_ptr<Handler>>> handlers;
  std::unordered_map<int, REALobject> handlerObjects;
  std::vector<std::unique_ptr<Handler>> dyingHandlers;   // detached while in flight
  std::deque<std::unique_ptr<Handler>> retiredHandlers;  // detached, closures kept a while
  int nextHandlerId = 1;
  uint32_t nextEventToken = 0x51450001;
  uint32_t serial = 0;
  std::vector<void *> libraries;
  int32_t reportedLevel = 0;                       // what the plug-in last passed to "RegisterPluginVersion"
  std::set<std::string, CaseLess> refusedClasses;  // from the configuration
  std::vector<Signature> withheldSignatures;       // the withheld entries that parse as declarations
  std::atomic<bool> failNextArray{false};
  std::mutex bookkeeping;                                       // see BookkeepingLock
  std::atomic<long> elementProcCalls[3][kArrayInt64 + 1] = {};  // [ElementProc][ArrayType]
};

// The lock over the host's bookkeeping: reference counts, the object and string sets, the
// handler lists, the pending exception, the log and the lookup counts. It is held only for
// the bookkeeping itself, never while a constructor, destructor, event handler or any other
// plug-in or host code runs, so such code may run on another thread (a notification's) and
// call back into the host. Not recursive: code that holds it uses the ...Locked helpers.
class BookkeepingLock {
 public:
  BookkeepingLock();
  ~BookkeepingLock();
  BookkeepingLock(const BookkeepingLock &) = delete;
  BookkeepingLock &operator=(const BookkeepingLock &) = delete;
  static bool HeldHere();  // by the calling thread

 private:
  std::mutex *mutex_;
};

// Stops the process if the calling thread holds the bookkeeping lock: called before the host
// runs plug-in or host code.
void CheckNotLocked(const char *what);

// The member the host is calling on this thread, for the message that names a call of a
// function the running release lacks (null_calls.cpp). The names are borrowed from records
// that outlive the scope, so that a signal handler can read them.
class MemberScope {
 public:
  MemberScope(const char *cls, const char *member);
  ~MemberScope();
  MemberScope(const MemberScope &) = delete;
  MemberScope &operator=(const MemberScope &) = delete;

 private:
  const char *cls_, *member_;  // the enclosing scope's
};
// Installs, once per process, the handler of a call of address 0 (see host.h, kNullCallStatus).
void InstallNullCallHandler();

// The live host's model, or null.
Host::Impl *Live();
uint64_t LiveGeneration();
void Log(const std::string &line);
void CountLookup(const std::string &key);

// Classes.
ClassInfo *FindClass(const std::string &name);
// A built-in class by name, looked up once per host (for the hot paths).
ClassInfo *BuiltinClass(const char *name, ClassInfo **cache, uint64_t *generation);
bool RegisterDefinition(REALclassDefinition *def, bool fromPlugin, std::string *error);
// Registers one of the host's own classes; a refusal is a fault of the stand-in and aborts.
void RegisterBuiltinDefinition(REALclassDefinition *def);
const MethodInfo *FindMethodBySignature(const ClassInfo *cls, const Signature &sig);

// Misuse: each call that the real host would punish is recorded in the system's misuse log
// (simulator.h) and answered as documented, never repaired silently. Records name the entry
// point the plug-in called; EntryScope sets it for the checks made inside that entry.
void RecordMisuse(const char *what, const char *function, const void *object);
const char *CurrentEntry();  // "the host" outside every EntryScope
class EntryScope {
 public:
  explicit EntryScope(const char *entry);
  ~EntryScope();
  EntryScope(const EntryScope &) = delete;
  EntryScope &operator=(const EntryScope &) = delete;

 private:
  const char *outer_;
};

// Quarantine of freed blocks (quarantine.cpp). A freed object or string is marked dead and
// kept allocated (poisoned in the Debug build, and for AddressSanitizer), so that a late use
// is told from a foreign pointer by its address alone, without reading freed memory.
void QuarantineBlock(void *block, size_t size);  // takes the block over; the lock not held
bool InQuarantineLocked(const void *block);
// Records a pointer that should have been a live `kind` ("object", "string"): `what` (used,
// locked, ...) after its last reference while its block is in quarantine, else never one.
void RecordNotLiveLocked(const void *p, const char *kind, const char *what, const char *function);
void EmptyQuarantine();  // frees every block (host shutdown)

// Objects.
// The header of a live object, else null. A pointer that is neither nil nor a live object is
// recorded as misuse in the current entry (used after its last reference, or never a host
// object) and is never read.
ObjectHeader *HeaderOf(REALobject o);
ObjectHeader *HeaderOfLocked(REALobject o);  // the same, with the bookkeeping lock held
REALobject ObjectOf(ObjectHeader *h);
void *InstanceData(REALobject o);
REALobject NewObject(ClassInfo *cls);  // +1, class constructors run, no "Constructor"
void LockObject(REALobject o);
void UnlockObject(REALobject o);
bool ObjectIsA(REALobject o, const ClassInfo *cls);
ClassInfo *ClassOfObject(REALobject o);
REALobject NewInstanceByName(const char *name);  // +1 or nil
bool ClassRefused(const std::string &name);
bool Withheld(const Signature &sig);  // a declaration the configuration withholds

// Strings.
bool IsLiveString(REALstring s);  // false for nil; a non-nil string that is not live is recorded
REALstring NewString(const char *bytes, int32_t length, uint32_t encoding);  // +1
void LockString(REALstring s);
void UnlockString(REALstring s);
std::string StringText(REALstring s);    // raw bytes
std::string TextOfLive(REALstring s);    // raw bytes of a string known to be live
std::string StringToUTF8(REALstring s);  // converted; raw bytes when it cannot convert
bool ConvertBytes(const std::string &bytes, uint32_t from, uint32_t to, std::string *out);

// The host's own calls into the system, inside one of its entries: a fault a test armed for
// the plug-in's next call of a system function is not taken by the host on the way.
struct PlatformCallScope {
  PlatformCallScope() { SimBeginPlatformCalls(); }
  ~PlatformCallScope() { SimEndPlatformCalls(); }
  PlatformCallScope(const PlatformCallScope &) = delete;
  PlatformCallScope &operator=(const PlatformCallScope &) = delete;
};

// Arrays.
ArrayInfo *ArrayOf(REALobject o);  // null unless o is a live array
REALobject NewArrayObject(ArrayType type, int32_t ubound, const std::string &elementClass);
int32_t ElementSize(ArrayType type);
bool ValidArrayType(int32_t type);
TypeRef ElementTypeRef(ArrayType type);
bool ArrayGetValue(REALobject array, int32_t index, Value *out);
bool ArrayPutValue(REALobject array, int32_t index, const Value &v, bool insert, std::string *error);
void DestroyObject(ObjectHeader *h);  // at host shutdown

// Variants.
ClassInfo *VariantClass();
REALobject NewVariant(const Value &v);  // +1; objects are their own Variants (locked)
Value VariantContents(REALobject v);    // a boxed Variant's value; others as themselves
int32_t VarTypeOf(REALobject o);

// Exceptions.
void RaiseNamed(const char *cls, const std::string &message);
void RaiseObject(REALobject e);

// Events.
void *EventInstance(REALobject o, uint32_t tokenOrRecord);
// A call through a handler's closure begins and ends; the end frees a handler detached meanwhile.
// A call through the closure of a retired handler does not begin (false): it is recorded.
bool EnterHandler(Handler *h);
void LeaveHandler(Handler *h);
void DropHandlersOf(REALobject o);
void DropAllHandlers();

// Built-in classes, registered by each new host.
void RegisterBuiltins();
void RegisterVariantClass();
void RegisterArrayClass();
void RegisterExceptionClasses();
void RegisterDictionaryClass();
void RegisterDateClass();
void RegisterMemoryBlockClass();
void RegisterFolderItemClass();
void *FrameworkMethod(const Signature &sig);
REALobject NewFolderItem(const std::string &path);  // +1
void *GlobalFunction(const std::string &name);      // "GetFolderItem"
uint32_t InstanceSize(const ClassInfo *cls);        // the largest data size of its chain
EventInfo *FindEvent(const ClassInfo *cls, const std::string &name);
int AttachHandler(REALobject o, EventInfo *e, Host::EventFunction fn, std::string *error);
void DetachHandler(int id);

// The resolver handed to plug-ins.
void *ResolveEntry(const char *name);

// Value conversions for the call layer.
std::string FormatDouble(double d);

}  // namespace qzx_host

#endif
