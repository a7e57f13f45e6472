// The stand-in host runtime: the embedding API for host applications (plughost) and tests.
//
// A Host loads plug-in libraries, answers their resolver, keeps the registered classes and the
// built-in ones (Dictionary, Date, MemoryBlock, FolderItem, RuntimeException and subclasses,
// Variants), and calls members by class and member name, choosing the overload by the
// arguments' types and calling the registered C function through libffi.
//
// One Host is live at a time; several may be made one after another in one process. Values
// hold references into the live host; make them while the host lives and drop them before it
// goes (a Value that outlives its host does nothing when destroyed).
//
// Threads. Host code runs on one thread. The one exception the platform allows is a
// notification delivered on another thread, whose handler (and a destructor that the
// handler's release triggers) then runs on that thread. So the host's own bookkeeping (the
// reference counts of objects and strings, the object and string sets, the event handler
// lists, the pending exception, the log and the counters) is guarded by one lock, held only
// for the bookkeeping and never while plug-in or host code runs: constructors, destructors
// and handlers run outside it and may call back into the host on any thread. An object's
// destructors run before its handlers are dropped, and a handler detached while one of its
// calls runs stays until that call has left. What the lock does not cover is the caller's
// part: a C function pointer from "GetEventInstance" is valid while that handler is
// attached, and host code on two threads must not share a Value without its own care.
//
// Misuse. Each call that the real host would punish without a word is recorded in the system's
// misuse log (simulator.h: SimMisuseCount, SimMisuseRecord) as "what in entry (address)" and
// answered as documented below, never repaired silently: an object or string used, locked or
// unlocked after its last reference (or a pointer that never was one), an array index out of
// range, an element procedure of one type used on an array of another, string data given back
// twice or for another string, an event instance asked for or called after its instance was
// destroyed or its handler detached. To know a stale pointer without reading freed memory, a
// freed object or string is not handed back to the allocator at once: it is marked dead and
// kept in a quarantine of the last 8192 blocks (1 MB at most), whose addresses are looked up;
// in the Debug build it is filled with 0xDB and, under AddressSanitizer, poisoned, so a read by
// the plug-in is also a sanitizer report. A use of an address that has left the quarantine
// reads as "not a host object", or goes unnoticed once the allocator has given it out again.
// Handlers detached keep their closures for the last 1024 of them in the same way. While a
// Host is destroyed it records nothing: the order in which it destroys leaked objects is its
// own.
//
// The C entry points that the resolver hands to plug-ins are listed at the end of this file.
#ifndef QZX_HOST_H
#define QZX_HOST_H

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "REALplugin.h"

namespace qzx_host {

// A call of a weak import that the running release lacks jumps to address 0. The first Host
// of a process installs a SIGSEGV handler that recognises such a call, writes
// "PROGRAM: the plug-in called NAME, which Mac OS X 10.4 lacks (in CLASS.MEMBER)" to stderr
// (the function found from the calling instruction's pointer slot, the member being the one
// the host was calling; either is left out where it cannot be known, as after a tail call) and
// ends the process with this status. Every other fault goes to the handler installed before.
constexpr int kNullCallStatus = 3;

// Size of the object header; instance data starts right after it.
constexpr uint32_t kObjectHeaderSize = 24;

// Variant type codes (VarType). An array's code is kVarArray + its element's code.
enum VarTypeCode : int32_t {
  kVarNil = 0,
  kVarInteger = 2,
  kVarInt64 = 3,
  kVarSingle = 4,
  kVarDouble = 5,
  kVarDate = 7,
  kVarString = 8,
  kVarObject = 9,
  kVarBoolean = 11,
  kVarColor = 16,
  kVarArray = 0x1000
};

// Array element type codes, as "RuntimeArrayCreateSingleDimBoundedArray" takes them.
enum ArrayType : int32_t {
  kArrayInteger = 1,  // int32 elements
  kArrayString = 2,   // REALstring elements (32-bit refs)
  kArraySingle = 3,   // float elements
  kArrayObject = 4,   // REALobject elements (32-bit refs); REALArrayTypeObject
  kArrayDouble = 5,   // double elements
  kArrayBoolean = 6,  // one byte per element
  kArrayColor = 7,    // uint32 elements
  kArrayInt64 = 8     // int64 elements
};

// Text encodings (CFStringEncoding numbers) the host tags strings with.
constexpr uint32_t kEncodingMacRoman = 0;
constexpr uint32_t kEncodingUTF16 = 0x0100;
constexpr uint32_t kEncodingISOLatin1 = 0x0201;
constexpr uint32_t kEncodingWindowsLatin1 = 0x0500;
constexpr uint32_t kEncodingASCII = 0x0600;
constexpr uint32_t kEncodingUTF8 = 0x08000100;
constexpr uint32_t kEncodingUTF16BE = 0x10000100;
constexpr uint32_t kEncodingUTF16LE = 0x14000100;
constexpr uint32_t kEncodingNone = 0xFFFF;  // bytes without a text encoding

struct Config {
  std::optional<double> version = 2013.03;  // nullopt: the host has no "REALGetRBVersion"
  // Entry points the host withholds, honoured by every lookup: a resolver name given here
  // answers null, and so does a framework method ("REALLoadGlobalMethod") or an object method
  // ("REALLoadObjectMethod") whose declaration has the same parsed signature as one given here
  // ("VarType(value As Variant) As Int32", "Value(key As Variant) As Variant"). Host code
  // still calls withheld members; only the plug-ins' lookups miss them.
  std::set<std::string> withheld;
  bool inRuntime = true;  // built application (true) or development environment
  // Classes the host refuses to make (names without regard to case, the class itself, not its
  // subclasses): "PluginNewInstance", New from host code and the host's own makers (a Date,
  // a FolderItem from the File Manager entries, a Variant box, an array) give nil. The classes
  // stay registered; the sibling plug-in asks the host ("QZXClassRefused", below) and does
  // not register such a class of its own.
  std::set<std::string> refusedClasses;
  // The host clock's "now", in seconds since 1970-01-01 00:00:00 GMT (ParseUTCTime reads
  // "2024-01-31T12:00:00Z"). A new Date holds it, its fields read in GMT. nullopt: the real
  // clock, read in the machine's time zone.
  std::optional<int64_t> now;
  // Arrays without an element store: the header's third word stays null, so whoever reads or
  // writes elements must take the host's element procedures ("RuntimeArrayDirectGet...Proc").
  bool arraysWithoutStore = false;
};

// Reads a UTC time "YYYY-MM-DDTHH:MM:SSZ" (years 1 to 9999, every field in its range) into
// seconds since 1970-01-01 00:00:00 GMT; false for any other text.
bool ParseUTCTime(const std::string &text, int64_t *seconds);

// The element procedures the host hands out per array ("RuntimeArrayDirectGet...Proc").
enum class ElementProc { Get, Set, Insert };

// A host value held by a variable. Copying locks strings and objects, destruction unlocks.
class Value {
 public:
  enum class Kind { Nil, Integer, UInt32, Int64, Single, Double, Boolean, Color, Ptr, String, Object };

  Value() = default;  // Nil
  Value(const Value &);
  Value(Value &&) noexcept;
  Value &operator=(const Value &);
  Value &operator=(Value &&) noexcept;
  ~Value();

  static Value Int32(int32_t v);
  static Value UInt32(uint32_t v);
  static Value Int64(int64_t v);
  static Value Single(float v);
  static Value Double(double v);
  static Value Boolean(bool v);
  static Value Color(uint32_t rgb);
  static Value Ptr(void *p);
  static Value Str(const std::string &utf8);                        // a new UTF-8 host string
  static Value Bytes(const std::string &bytes, uint32_t encoding);  // bytes tagged as given
  static Value AdoptString(REALstring s);                           // takes over one reference (nil gives Nil)
  static Value RetainString(REALstring s);                          // locks s
  static Value AdoptObject(REALobject o);                           // takes over one reference (nil gives Nil)
  static Value RetainObject(REALobject o);                          // locks o

  Kind kind() const { return kind_; }
  bool IsNil() const;     // Nil, or a nil string/object
  bool IsNumber() const;  // Integer, UInt32, Int64, Single, Double, Color
  // Numeric reads convert as the host does (Double to Integer truncates, Boolean gives 0/1).
  int32_t AsInt32() const;
  uint32_t AsUInt32() const;
  int64_t AsInt64() const;
  float AsSingle() const;
  double AsDouble() const;
  bool AsBoolean() const;
  uint32_t AsColor() const;
  void *AsPtr() const;
  REALstring String() const;     // borrowed; nil unless a String
  REALobject Object() const;     // borrowed; nil unless an Object
  std::string ToUTF8() const;    // a string's text in UTF-8; numbers and booleans as text
  std::string TypeName() const;  // "Nil", "Integer", "String", ..., or the object's class name

 private:
  void Release();
  void Retain();
  Kind kind_ = Kind::Nil;
  union {
    int64_t i64;
    double d;
    float f;
    void *p;
  } u_{};
  uint64_t generation_ = 0;  // the host that owns the reference
};

// Kinds of class members, for introspection.
enum class MemberKind { Method, SharedMethod, Property, SharedProperty, Constant, Event };

struct ParamInfo {
  std::string name;
  std::string type;  // as declared, e.g. "Integer", "CGDisplayQZX", "String()"
  bool byRef = false;
  bool assigns = false;
};

struct MemberInfo {
  MemberKind kind;
  std::string name;
  std::string declaration;  // the declaration string as registered
  std::vector<ParamInfo> params;
  std::string returnType;                 // "" for none; the property's type for properties
  bool readable = true, writable = true;  // properties
};

class Host {
 public:
  explicit Host(Config config = {});
  ~Host();
  Host(const Host &) = delete;
  Host &operator=(const Host &) = delete;
  static Host *Current();  // the live host, or null
  const Config &config() const;

  // Loads a plug-in and runs its REALPluginMain once: the Linux library, or the Mach-O bundle
  // (the .bundle folder, through CFBundle and the system's loader, or its executable).
  bool LoadPlugin(const std::string &path, std::string *error, bool freshCopy = false);
  // Registers a class from C++ (for host applications that add classes of their own).
  bool RegisterClass(REALclassDefinition *definition, std::string *error);

  bool HasClass(const std::string &cls) const;
  bool IsA(const Value &v, const std::string &cls) const;  // false for Nil or unknown class
  std::string ClassName(const Value &v) const;             // "" for Nil and non-objects
  std::string SuperclassName(const std::string &cls) const;
  std::vector<MemberInfo> Members(const std::string &cls) const;  // own members, not inherited
  std::vector<std::string> ClassNames() const;

  // Calls by class and member name. args are pointers so byref parameters write back.
  // false + error text when the member is unknown, the arguments don't fit, the receiver is
  // Nil, ... An exception raised by the plug-in during the call is kept for TakeException
  // (the call itself still returns true).
  bool New(const std::string &cls, const std::vector<Value *> &args, Value *out, std::string *err);
  bool Call(const Value &self, const std::string &member, const std::vector<Value *> &args, Value *out,
            std::string *err);
  // obj.Member(args) = value: the overload whose last parameter is Assigns.
  bool CallAssigns(const Value &self, const std::string &member, const std::vector<Value *> &args, const Value &value,
                   std::string *err);
  bool CallShared(const std::string &cls, const std::string &member, const std::vector<Value *> &args, Value *out,
                  std::string *err);
  // Calls the method or shared method of `cls` registered with exactly `declaration` (as
  // Members gives it), without the overload choice, so that each overload can be reached: an
  // instance method on `self` (an object of `cls`), a shared method without one (`self` is
  // ignored), a "Constructor" declaration on a new object of `cls` that comes back in *out.
  // The arguments follow the declaration (an Assigns form's value last).
  bool CallDeclared(const std::string &cls, MemberKind kind, const std::string &declaration, const Value &self,
                    const std::vector<Value *> &args, Value *out, std::string *err);
  // Global functions ("GetFolderItem") and framework methods ("VarType").
  bool CallGlobal(const std::string &name, const std::vector<Value *> &args, Value *out, std::string *err);
  bool GetProperty(const Value &self, const std::string &name, Value *out, std::string *err);
  bool SetProperty(const Value &self, const std::string &name, const Value &v, std::string *err);
  bool GetSharedProperty(const std::string &cls, const std::string &name, Value *out, std::string *err);
  bool SetSharedProperty(const std::string &cls, const std::string &name, const Value &v, std::string *err);
  bool Constant(const std::string &cls, const std::string &name, Value *out);  // class constants
  // What a name on an object or class is: a method, property, ... (searching superclasses).
  std::optional<MemberKind> FindMember(const std::string &cls, const std::string &name) const;

  // Exceptions.
  Value TakeException();  // the pending exception, or Nil when none is pending
  bool ExceptionPending() const;
  Value NewException(const std::string &cls, const std::string &message);
  void Raise(const Value &exception);  // marks it pending, as REALRaiseException does
  std::string ExceptionMessage(const Value &exception);

  // Events: the handler gets the instance first, then the event's parameters in order. It runs
  // on the thread that calls the event instance, outside the host's lock (see Threads above);
  // byref parameters come in as values and are not written back.
  using EventHandler = std::function<void(std::vector<Value> &)>;
  using EventFunction = std::function<Value(std::vector<Value> &)>;  // for events with a result
  int AddHandler(const Value &obj, const std::string &event, EventHandler handler);
  int AddHandlerWithResult(const Value &obj, const std::string &event, EventFunction handler);
  void RemoveHandler(int id);

  // Arrays.
  Value NewArray(ArrayType type, int32_t ubound);                         // elements zero / nil
  Value NewObjectArray(const std::string &elementClass, int32_t ubound);  // e.g. Date(): elements of that class
  bool IsArray(const Value &v) const;
  ArrayType ArrayElementType(const Value &array) const;  // 0 when not an array
  int32_t ArrayUBound(const Value &array) const;         // -1 when empty or not an array
  bool ArrayGet(const Value &array, int32_t index, Value *out) const;
  bool ArraySet(const Value &array, int32_t index, const Value &v);
  bool ArrayInsert(const Value &array, int32_t index, const Value &v);
  bool ArrayAppend(const Value &array, const Value &v);

  // Variants.
  Value Box(const Value &v);    // a Variant object; objects (and Nil) stay as they are
  Value Unbox(const Value &v);  // the value inside a boxed Variant; others as they are
  int32_t VarType(const Value &v) const;

  // Strings.
  std::string StringBytes(const Value &s) const;  // raw bytes
  uint32_t StringEncoding(const Value &s) const;  // kEncodingNone for Nil

  // Built-in helpers.
  Value NewDictionary();
  Value NewMemoryBlock(int32_t size);
  void *MemoryBlockPtr(const Value &mb) const;
  int32_t MemoryBlockSize(const Value &mb) const;
  Value FolderItemForPath(const std::string &path);  // as GetFolderItem
  std::string FolderItemPath(const Value &f) const;

  // Instrumentation for tests.
  struct Registration {
    std::string name;
    uint32_t version, dataSize, propertyCount, methodCount, eventCount, constantCount, sharedMethodCount,
        sharedPropertyCount;
    const void *definition;  // the record the plug-in handed over
    std::string superName;
    bool legacyLayout;  // read as the 25-word layout
    bool refused;       // refused as a whole (see Log)
  };
  const std::vector<Registration> &Registrations() const;  // plug-in registrations, in order
  const std::vector<std::string> &Log() const;             // refused declarations etc.
  long LiveObjects() const;
  long LiveStrings() const;
  long LiveStringData() const;          // "PluginGetStringData" buffers not yet disposed
  int32_t ReportedLevel() const;        // what the plug-in passed to "RegisterPluginVersion" (0: nothing)
  long RefCount(const Value &v) const;  // the object's or string's reference count, 0 for Nil
  long LookupCount(const std::string &nameOrDeclaration) const;  // resolver names and declarations
  void ResetLookupCounts();
  // Calls of the element procedures handed out for arrays of that element type, by plug-ins
  // (the host's own element access is not counted): shows which route a plug-in took.
  long ElementProcCalls(ElementProc proc, ArrayType type) const;
  void ResetElementProcCalls();

  // Failures a test can cause.
  // The next "RuntimeArrayCreateSingleDimBoundedArray" gives nil (once; arrays the host makes
  // for host code are not affected).
  void FailNextArrayCreation();
  bool RefusesClass(const std::string &cls) const;  // named in Config::refusedClasses
  // The resolver handed to plug-ins (for tests that drive entry points directly).
  REALresolver Resolver() const;

  struct Impl;
  Impl *impl() const { return impl_.get(); }

 private:
  bool StartPlugin(void *handle, void *main, const std::string &path, std::string *error);
  std::unique_ptr<Impl> impl_;
};

}  // namespace qzx_host

/*
 * Entry points the resolver answers (C signatures on the 32-bit target; bool is one byte):
 *
 *  "PluginRegisterClass"            void (REALclassDefinition *)
 *  "RegisterPluginVersion"          void (int32_t level)
 *  "REALGetRBVersion"               double (void)
 *  "REALinRuntime"                  bool (void)
 *  "PluginNewInstance"              REALobject (const char *className)       +1 or nil
 *  "REALLockObject"/"REALUnlockObject"  void (REALobject)                     nil ignored; a
 *                                   pointer that is not a live object is recorded (Misuse)
 *  "pluginObjectType"               void *classRef (const char *className)   nil if unknown
 *  "RuntimeObjectIsa"               bool (REALobject, void *classRef)
 *  "RuntimeRaiseException"          void (REALobject exception)
 *  "REALLoadObjectMethod"           void *(REALobject, const char *declaration)
 *  "REALLoadGlobalMethod"           void *(const char *declaration)   framework methods
 *  "REALGetPropValueInt"            bool (REALobject, const char *name, int32_t *out)
 *  "REALGetPropValueInt64"          bool (REALobject, const char *name, int64_t *out)
 *  "REALGetPropValueSingle"         bool (REALobject, const char *name, float *out)
 *  "REALGetPropValueDouble"         bool (REALobject, const char *name, double *out)
 *  "REALGetPropValueString"         bool (REALobject, const char *name, REALstring *out) +1
 *  "REALSetPropValueInt"            bool (REALobject, const char *name, int32_t value)
 *  "REALSetPropValueString"         bool (REALobject, const char *name, REALstring value)
 *  "REALBuildString"                REALstring (const char *bytes, int32_t length)  +1, tag 0xFFFF
 *  "REALLockString"/"REALUnlockString"  void (REALstring)
 *  "REALGetStringEncoding"          uint32_t (REALstring)                    0xFFFF for nil
 *  "REALSetStringEncoding"          void (REALstring, uint32_t encoding)
 *  "REALConvertString"              REALstring (REALstring, uint32_t encoding)  +1 or nil
 *  "REALGetStringCFString"          CFStringRef (REALstring, bool stripAmpersands)  +1 or null
 *  "PluginGetStringData"            bool (REALstring, uint32_t encoding, REALstringData *out)
 *  "PluginDisposeStringData"        void (REALstringData *)
 *  "StringToVariant"                REALobject (REALstring)       likewise "Int32ToVariant"
 *                                   (int32_t), "Int64ToVariant" (int64_t), "SingleToVariant"
 *                                   (float), "DoubleToVariant" (double), "BooleanToVariant"
 *                                   (bool), "ColorToVariant" (uint32_t); each +1
 *  "VariantToString"                REALstring (REALobject) +1;  "VariantToInt32" int32_t,
 *                                   "VariantToInt64" int64_t, "VariantToSingle" float,
 *                                   "VariantToDouble" double, "VariantToBoolean" bool (REALobject)
 *  "RuntimeArrayCreateSingleDimBoundedArray"  REALarray (int32_t elementType, int32_t ubound) +1
 *                                   or nil (a bad type or bound; Host::FailNextArrayCreation)
 *  "RuntimeUBound"                  int32_t (REALarray)                      -1 for nil
 *  "RuntimeArrayDirectGetGetProc"   proc (REALarray): void (*)(REALarray, int32_t index, T *place)
 *                                   writes the element; objects and strings come back +1;
 *                                   an index out of range writes 0 / nil and is recorded, as
 *                                   is an array of another element type (nothing written)
 *  "RuntimeArrayDirectGetSetProc"   proc (REALarray): void (*)(REALarray, T value, int32_t index)
 *  "RuntimeArrayDirectGetInsertProc" proc (REALarray): void (*)(REALarray, int32_t index, T value)
 *  "memoryBlockGetPtr"              void *(REALmemoryBlock)
 *  "memoryBlockGetSize"             int32_t (REALmemoryBlock)
 *  "FolderItemFromFSSpec"           REALfolderItem (const FSSpec *)          +1 or nil
 *  "REALFSSpecFromFolderItem"       bool (FSSpec *out, REALfolderItem)
 *  "REALFSRefFromFolderItem"        bool (REALfolderItem, FSRef *out, HFSUniStr255 *outName)
 *                                   outName null: the item's own FSRef (it must exist);
 *                                   else the parent's FSRef and the item's name
 *  "REALFolderItemFromParentFSRef"  REALfolderItem (const FSRef *parent, const HFSUniStr255 *name)
 *  "QZXClassRefused"                bool (const char *className)   the stand-in's own entry, not
 *                                   one of the host SDK's: true for a class the host refuses to
 *                                   make (Config::refusedClasses); the sibling plug-in asks it
 *                                   before it registers each class
 *  "GetEventInstance"               REALproc (REALobject, uint32_t eventForSystemUse)  or null
 *                                   (the word the host wrote into the event record it received;
 *                                   the handler runs on the caller's thread, which may be a
 *                                   notification's thread: see Threads at the top). A destroyed
 *                                   instance is recorded (null); so is a call through the
 *                                   function after its handler was detached (gives 0)
 *
 * Members (by declaration type: Integer/Int32 int32, UInt32 and Color uint32, Int64 int64, Single
 * float, Double double, Boolean one byte, String REALstring, Ptr pointer, classes, Variant and
 * arrays REALobject; byref: a pointer to the variable). Arguments are lent for the call; an
 * object or string result, or one stored into a byref variable, hands one reference over.
 *   method               R (REALobject self, params...)       shared: R (params...)
 *   method setterFunction void (REALobject self, params..., R value)  the Assigns form
 *   property getter      T (REALobject self, uint32_t param)   shared: T (uint32_t param)
 *   property setter      void (REALobject self, uint32_t param, T value)
 *   REALstandardGetter/Setter: the field at instance data + param
 *   class constructor / destructor   void (REALobject self)
 *   event instance       R (REALobject self, params...)
 *
 * Object header (24 bytes): word 0 the class, word 1 the reference count, word 2 an array's
 * element store (null for other objects, and for every array with Config::arraysWithoutStore),
 * words 3 to 5 the host's own.
 */

#endif
