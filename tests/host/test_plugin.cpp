// A small plug-in that drives the host runtime: it settles its SDK level from the host
// version as a real plug-in does, registers its classes in the layout of that level (the
// legacy 25-word records with short element tables at level 9), and offers members of every
// kind and type.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "REALplugin.h"

namespace {

// REALPluginMain sets this before anything else, because each Entry call goes through it.
REALresolver gResolver;
// Settled once in REALPluginMain. Register stamps it into the definitions, and Fire and Ping read
// it to choose between the two event layouts.
int32_t gLevel = 12;
std::string gOrder;  // constructor and destructor calls, in order
int32_t gAlive = 0;
int32_t gShared = 0;

template <typename F>
F Entry(const char *name) {
  return reinterpret_cast<F>(gResolver(name));
}

void Lock(REALobject o) { Entry<void (*)(REALobject)>("REALLockObject")(o); }

REALstring Build(const char *text) {
  auto build = Entry<REALstring (*)(const char *, int32_t)>("REALBuildString");
  auto set = Entry<void (*)(REALstring, uint32_t)>("REALSetStringEncoding");
  REALstring s = build(text, (int32_t)std::strlen(text));
  set(s, 0x08000100);
  return s;
}

std::string Text(REALstring s) { return s ? std::string(s->privateData + 1, (size_t)s->length) : std::string(); }

// Instance data of KitQZX.
struct Kit {
  int32_t i;     // 0
  int32_t pad;   // 4
  double d;      // 8
  REALstring s;  // 16
  REALobject o;  // 20
  uint8_t b;     // 24
  uint8_t pad2[7];
  int64_t l;  // 32
};
static_assert(offsetof(Kit, l) == 32, "Kit layout");

Kit *K(REALobject o) { return reinterpret_cast<Kit *>(reinterpret_cast<char *>(o) + 24); }

void KitInit(REALobject) {
  gOrder += "init;";
  ++gAlive;
}
void KitFinal(REALobject o) {
  gOrder += "final " + std::to_string(K(o)->i) + ";";
  --gAlive;
  Entry<void (*)(REALstring)>("REALUnlockString")(K(o)->s);
  Entry<void (*)(REALobject)>("REALUnlockObject")(K(o)->o);
}
void ChildInit(REALobject) { gOrder += "child init;"; }
void ChildFinal(REALobject) { gOrder += "child final;"; }

// The constructors leave different values in i, 1 here, 3 for text and the argument for an
// integer, so reading IntField tells which overload ran.
void Construct0(REALobject o) { K(o)->i = 1; }
void ConstructInt(REALobject o, int32_t v) { K(o)->i = v; }
void ConstructText(REALobject o, REALstring s) {
  // The field outlives the call, so it needs a reference of its own; KitFinal gives it back.
  Entry<void (*)(REALstring)>("REALLockString")(s);
  K(o)->s = s;
  K(o)->i = 3;
}

int32_t AddInt(REALobject, int32_t a, int32_t b) { return a + b; }
int32_t ChildAddInt(REALobject, int32_t a, int32_t b) { return a + b + 1000; }
double AddDouble(REALobject, double a, double b) { return a + b; }
float Scale(REALobject, float x) { return x * 2.5f; }
int64_t Wide(REALobject, int64_t x) { return x * 3; }
uint32_t Unsigned(REALobject, uint32_t x) { return x + 1; }
bool Negate(REALobject, bool b) { return !b; }
uint32_t Tint(REALobject, uint32_t c) { return c ^ 0xFFFFFF; }
REALstring Echo(REALobject, REALstring s) { return Build(("<" + Text(s) + ">").c_str()); }
REALstring DescribeInt(REALobject, int32_t) { return Build("integer"); }
REALstring DescribeDouble(REALobject, double) { return Build("double"); }
REALstring DescribeText(REALobject, REALstring) { return Build("string"); }
void Swap(REALobject, int32_t *a, int32_t *b) {
  int32_t t = *a;
  *a = *b;
  *b = t;
}
void Unlock(REALobject o) { Entry<void (*)(REALobject)>("REALUnlockObject")(o); }
void UnlockText(REALstring s) { Entry<void (*)(REALstring)>("REALUnlockString")(s); }

// Replaces byref strings and objects as a plug-in must: the variable's old reference is given
// up, and the new one passes to the variable.
void Fill(REALobject self, REALstring *s, double *d, REALobject *o, bool *f) {
  UnlockText(*s);
  *s = Build("filled");
  *d = 6.25;
  Unlock(*o);
  Lock(self);
  *o = self;
  *f = true;
}
void Clear(REALobject, REALobject *o, REALstring *s) {
  Unlock(*o);
  *o = nullptr;
  UnlockText(*s);
  *s = nullptr;
}
REALobject Self(REALobject self) {
  Lock(self);
  return self;
}
void *PtrOf(REALobject, void *p) { return static_cast<char *>(p) + 1; }

void Fail(REALobject, REALstring message) {
  auto make = Entry<REALobject (*)(const char *)>("PluginNewInstance");
  auto setString = Entry<bool (*)(REALobject, const char *, REALstring)>("REALSetPropValueString");
  auto raise = Entry<void (*)(REALobject)>("RuntimeRaiseException");
  REALobject e = make("NilObjectException");
  setString(e, "Message", message);
  raise(e);
  Entry<void (*)(REALobject)>("REALUnlockObject")(e);
}

REALobject Numbers(REALobject, int32_t count) {
  auto create = Entry<REALobject (*)(int32_t, int32_t)>("RuntimeArrayCreateSingleDimBoundedArray");
  REALobject a = create(1, count - 1);
  int32_t *store = *reinterpret_cast<int32_t **>(reinterpret_cast<char *>(a) + 8);
  for (int32_t i = 0; i < count; ++i) store[i] = i * i;
  return a;
}

REALevent *gChangedEvent();
REALevent *gPingEvent();

// Runs the "Changed" handler, or gives -1 when host code attached none.
int32_t Fire(REALobject self, int32_t x) {
  auto instance = Entry<void *(*)(REALobject, uint32_t)>("GetEventInstance");
  REALevent *ev = gChangedEvent();
  if (gLevel == 9) ev = reinterpret_cast<REALevent *>(ev->forSystemUse);  // the link to the legacy copy
  auto fn = reinterpret_cast<int32_t (*)(REALobject, int32_t)>(instance(self, ev->forSystemUse));
  return fn ? fn(self, x) : -1;
}

void Ping(REALobject self, REALstring source, double n) {
  auto instance = Entry<void *(*)(REALobject, uint32_t)>("GetEventInstance");
  REALevent *ev = gPingEvent();
  if (gLevel == 9) ev = reinterpret_cast<REALevent *>(ev->forSystemUse);
  auto fn = reinterpret_cast<void (*)(REALobject, REALstring, double)>(instance(self, ev->forSystemUse));
  if (fn) fn(self, source, n);
}

int32_t TypeOf(REALobject, REALobject v) {
  auto varType = Entry<void *(*)(const char *)>("REALLoadGlobalMethod")("VarType(value As Variant) As Int32");
  return varType ? reinterpret_cast<int32_t (*)(REALobject)>(varType)(v) : -1;
}

// The param is the 2 in the Computed entry of gKitProperties: with i = 5 the property reads 10.
// Setting divides again in whole numbers, so 7 stores 3 and then reads 6.
int32_t ComputedGet(REALobject o, uint32_t param) { return K(o)->i * (int32_t)param; }
void ComputedSet(REALobject o, uint32_t param, int32_t v) { K(o)->i = v / (int32_t)param; }

REALobject Make(int32_t i) {
  REALobject o = Entry<REALobject (*)(const char *)>("PluginNewInstance")("KitQZX");
  if (o) K(o)->i = i;
  return o;
}
int32_t Alive() { return gAlive; }
REALstring Order() { return Build(gOrder.c_str()); }
void ResetOrder() { gOrder.clear(); }
int32_t SharedGet(uint32_t) { return gShared; }
void SharedSet(uint32_t, int32_t v) { gShared = v; }
int32_t Level() { return gLevel; }
int32_t Extra(REALobject) { return 7; }

#define FN(f) reinterpret_cast<REALproc>(&f)
REALproperty gKitProperties[] = {
    {"", "IntField", "Integer", 0, REALstandardGetter, REALstandardSetter, 0, nullptr, 0, nullptr, 0, nullptr},
    {"", "DoubleField", "Double", 0, REALstandardGetter, REALstandardSetter, 8, nullptr, 0, nullptr, 0, nullptr},
    {"", "StringField", "String", 0, REALstandardGetter, REALstandardSetter, 16, nullptr, 0, nullptr, 0, nullptr},
    {"", "ObjectField", "KitQZX", 0, REALstandardGetter, REALstandardSetter, 20, nullptr, 0, nullptr, 0, nullptr},
    {"", "BoolField", "Boolean", 0, REALstandardGetter, REALstandardSetter, 24, nullptr, 0, nullptr, 0, nullptr},
    {"", "LongField", "Int64", 0, REALstandardGetter, REALstandardSetter, 32, nullptr, 0, nullptr, 0, nullptr},
    {"", "ReadOnly", "Integer", 0, REALstandardGetter, nullptr, 0, nullptr, 0, nullptr, 0, nullptr},
    {"", "Computed", "Integer", 0, FN(ComputedGet), FN(ComputedSet), 2, nullptr, 0, nullptr, 0, nullptr},
    {"", "OutOfData", "Integer", 0, REALstandardGetter, nullptr, 400, nullptr, 0, nullptr, 0, nullptr},
};

REALmethodDefinition gKitMethods[] = {
    {FN(Construct0), nullptr, "Constructor()", 0, 0, nullptr},
    {FN(ConstructInt), nullptr, "Constructor(start As Integer)", 0, 0, nullptr},
    {FN(ConstructText), nullptr, "Constructor(text As String)", 0, 0, nullptr},
    {FN(AddInt), nullptr, "AddInt(a As Integer, b As Integer) As Integer", 0, 0, nullptr},
    {FN(AddDouble), nullptr, "AddDouble(a As Double, b As Double) As Double", 0, 0, nullptr},
    {FN(Scale), nullptr, "Scale(x As Single) As Single", 0, 0, nullptr},
    {FN(Wide), nullptr, "Wide(x As Int64) As Int64", 0, 0, nullptr},
    {FN(Unsigned), nullptr, "Unsigned(x As UInt32) As UInt32", 0, 0, nullptr},
    {FN(Negate), nullptr, "Negate(b As Boolean) As Boolean", 0, 0, nullptr},
    {FN(Tint), nullptr, "Tint(c As Color) As Color", 0, 0, nullptr},
    {FN(Echo), nullptr, "Echo(s As String) As String", 0, 0, nullptr},
    {FN(DescribeInt), nullptr, "Describe(x As Integer) As String", 0, 0, nullptr},
    {FN(DescribeDouble), nullptr, "Describe(x As Double) As String", 0, 0, nullptr},
    {FN(DescribeText), nullptr, "Describe(s As String) As String", 0, 0, nullptr},
    {FN(Swap), nullptr, "Swap(byref a As Integer, byref b As Integer)", 0, 0, nullptr},
    {FN(Fill), nullptr, "Fill(byref s As String, byref d As Double, byref o As KitQZX, byref f As Boolean)", 0, 0,
     nullptr},
    {FN(Clear), nullptr, "Clear(byref o As KitQZX, byref s As String)", 0, 0, nullptr},
    {FN(Self), nullptr, "Self As KitQZX", 0, 0, nullptr},
    {FN(PtrOf), nullptr, "PtrOf(p As Ptr) As Ptr", 0, 0, nullptr},
    {FN(Fail), nullptr, "Fail(message As String)", 0, 0, nullptr},
    {FN(Numbers), nullptr, "Numbers(count As Integer) As Integer()", 0, 0, nullptr},
    {FN(Fire), nullptr, "Fire(x As Integer) As Integer", 0, 0, nullptr},
    {FN(Ping), nullptr, "Ping(source As String, n As Double)", 0, 0, nullptr},
    {FN(TypeOf), nullptr, "TypeOf(v As Variant) As Integer", 0, 0, nullptr},
    {FN(AddInt), nullptr, "Broken(a As) As Integer", 0, 0, nullptr},
};

// Functions here take no instance as first parameter, unlike those in gKitMethods.
REALmethodDefinition gKitShared[] = {
    {FN(Make), nullptr, "Make(i As Integer) As KitQZX", 0, 0, nullptr},
    {FN(Alive), nullptr, "Alive As Integer", 0, 0, nullptr},
    {FN(Order), nullptr, "Order As String", 0, 0, nullptr},
    {FN(ResetOrder), nullptr, "ResetOrder", 0, 0, nullptr},
    {FN(Level), nullptr, "Level As Integer", 0, 0, nullptr},
};

REALproperty gKitSharedProperties[] = {
    {"", "SharedValue", "Integer", 0, FN(SharedGet), FN(SharedSet), 0, nullptr, 0, nullptr, 0, nullptr},
};

REALconstant gKitConstants[] = {
    {"kAnswer = 42", 0, 0, 0, nullptr}, {"kName = \"kit\"", 0, 0, 0, nullptr}, {"kHalf = 0.5", 0, 0, 0, nullptr},
    {"kMask = &h10", 0, 0, 0, nullptr}, {"kBad = ", 0, 0, 0, nullptr},
};

// The order is fixed: gChangedEvent and gPingEvent pick entries 0 and 1. The table can't be const,
// since forSystemUse is filled in later.
REALevent gKitEvents[] = {
    {"Changed(value As Integer) As Integer", 0, 0, nullptr},
    {"Ping(source As String, n As Double)", 0, 0, nullptr},
};

REALmethodDefinition gChildMethods[] = {
    {FN(ChildAddInt), nullptr, "AddInt(a As Integer, b As Integer) As Integer", 0, 0, nullptr},
    {FN(Extra), nullptr, "Extra As Integer", 0, 0, nullptr},
};

REALclassDefinition gKitClass = {12,
                                 "KitQZX",
                                 nullptr,
                                 sizeof(Kit),
                                 0,
                                 FN(KitInit),
                                 FN(KitFinal),
                                 gKitProperties,
                                 sizeof(gKitProperties) / sizeof(gKitProperties[0]),
                                 gKitMethods,
                                 sizeof(gKitMethods) / sizeof(gKitMethods[0]),
                                 gKitEvents,
                                 2,
                                 nullptr,
                                 0,
                                 nullptr,
                                 nullptr,
                                 0,
                                 gKitConstants,
                                 sizeof(gKitConstants) / sizeof(gKitConstants[0]),
                                 REALconsoleSafe,
                                 gKitSharedProperties,
                                 1,
                                 gKitShared,
                                 sizeof(gKitShared) / sizeof(gKitShared[0]),
                                 nullptr,
                                 0,
                                 nullptr,
                                 0};

REALclassDefinition gChildClass = {12,
                                   "ChildKitQZX",
                                   "KitQZX",
                                   sizeof(Kit),
                                   0,
                                   FN(ChildInit),
                                   FN(ChildFinal),
                                   nullptr,
                                   0,
                                   gChildMethods,
                                   2,
                                   nullptr,
                                   0,
                                   nullptr,
                                   0,
                                   nullptr,
                                   nullptr,
                                   0,
                                   nullptr,
                                   0,
                                   0,
                                   nullptr,
                                   0,
                                   nullptr,
                                   0,
                                   nullptr,
                                   0,
                                   nullptr,
                                   0};

REALclassDefinition gBadVersionClass = {
    13,      "FutureQZX", nullptr, 0, 0, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr,
    nullptr, 0,           nullptr, 0, 0, nullptr, 0,       nullptr, 0, nullptr, 0, nullptr, 0};

// Tables whose pointer is null while the count is not: no members.
REALclassDefinition gHollowClass = {12, "HollowQZX", nullptr, 8,       0, nullptr, nullptr, nullptr, 2,       nullptr,
                                    3,  nullptr,     1,       nullptr, 0, nullptr, nullptr, 0,       nullptr, 4,
                                    0,  nullptr,     1,       nullptr, 5, nullptr, 0,       nullptr, 0};
REALclassDefinition gHugeClass = {12, "HugeQZX", nullptr, 1u << 30, 0, nullptr, nullptr, nullptr, 0,       nullptr,
                                  0,  nullptr,   0,       nullptr,  0, nullptr, nullptr, 0,       nullptr, 0,
                                  0,  nullptr,   0,       nullptr,  0, nullptr, 0,       nullptr, 0};
REALclassDefinition gDuplicateClass = {12, "kitqzx", nullptr, 0,       0, nullptr, nullptr, nullptr, 0,       nullptr,
                                       0,  nullptr,  0,       nullptr, 0, nullptr, nullptr, 0,       nullptr, 0,
                                       0,  nullptr,  0,       nullptr, 0, nullptr, 0,       nullptr, 0};

REALevent *gChangedEvent() { return &gKitEvents[0]; }
REALevent *gPingEvent() { return &gKitEvents[1]; }

// Copies `count` records of `from` words into new records of `to` words.
void *Shorten(const void *table, uint32_t count, size_t from, size_t to) {
  if (!table || !count) return nullptr;
  auto *out = static_cast<uint32_t *>(std::calloc(count, to * 4));
  for (uint32_t i = 0; i < count; ++i)
    std::memcpy(out + i * to, static_cast<const uint32_t *>(table) + i * from, to * 4);
  return out;
}

// Rewrites a definition in place into the legacy layout (tables stay allocated).
void MakeLegacy(REALclassDefinition *d) {
  d->properties = static_cast<REALproperty *>(Shorten(d->properties, d->propertyCount, 12, 10));
  d->methods = static_cast<REALmethodDefinition *>(Shorten(d->methods, d->methodCount, 6, 4));
  auto *events = static_cast<uint32_t *>(Shorten(d->events, d->eventCount, 4, 2));
  for (uint32_t i = 0; events && i < d->eventCount; ++i)
    d->events[i].forSystemUse = (uint32_t)(uintptr_t)(events + i * 2);  // the event link
  d->events = reinterpret_cast<REALevent *>(events);
  d->constants = static_cast<REALconstant *>(Shorten(d->constants, d->constantCount, 5, 3));
  d->sharedProperties = static_cast<REALproperty *>(Shorten(d->sharedProperties, d->sharedPropertyCount, 12, 10));
  d->sharedMethods = static_cast<REALmethodDefinition *>(Shorten(d->sharedMethods, d->sharedMethodCount, 6, 4));
  d->attributes = nullptr;
  d->attributeCount = 0;
}

void Register(REALclassDefinition *d) {
  auto reg = Entry<void (*)(REALclassDefinition *)>("PluginRegisterClass");
  if (!reg) return;
  if (d->version <= 12) d->version = (uint32_t)gLevel;
  if (gLevel == 9 && d->version == 9) MakeLegacy(d);
  reg(d);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void REALPluginMain(REALresolver resolver) {
  gResolver = resolver;
  auto version = Entry<double (*)()>("REALGetRBVersion");
  double v = version ? version() : 0.0;
  // Tested from the newest down, so the first match wins: 2013.03 gives 12, 2013.02 gives 11,
  // 2012.1 gives 10. A host without REALGetRBVersion counts as 0.0 and gets level 9.
  gLevel = v >= 2013.03 ? 12 : v >= 2013.0 ? 11 : v >= 2012.0 ? 10 : 9;
  // The level is reported before any class arrives in its layout; a host without this entry is
  // simply not told.
  if (auto tell = Entry<void (*)(int32_t)>("RegisterPluginVersion")) tell(gLevel);
  Register(&gKitClass);
  Register(&gChildClass);
  Register(&gBadVersionClass);
  Register(&gHollowClass);
  Register(&gHugeClass);
  Register(&gDuplicateClass);
}
