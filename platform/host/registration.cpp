// Reading class definitions: the current layout (levels 10 to 12) and the legacy 25-word
// layout with short element records (level 9); every declaration is parsed here, and one the
// host cannot parse is refused with a line in the log.
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "runtime.h"

namespace qzx_host {
namespace {

constexpr uint32_t kMaxDataSize = 1u << 24;

// Element strides in words for the two layouts.
struct Layout {
  bool legacy;
  size_t property, method, event, constant;
};
constexpr Layout kCurrent{false, 12, 6, 4, 5};
constexpr Layout kLegacy{true, kREALLegacyPropertyWords, kREALLegacyMethodWords, kREALLegacyEventWords,
                         kREALLegacyConstantWords};

// Record `index` of a member table whose records are `words` long.
template <typename T>
const T *Element(const void *table, size_t index, size_t words) {
  return reinterpret_cast<const T *>(static_cast<const uint32_t *>(table) + index * words);
}

std::string Text(const char *s) { return s ? s : ""; }

// Logs a member the host cannot take.
void Refuse(const std::string &cls, const std::string &what, const std::string &decl, const std::string &why) {
  Log("refused " + what + " \"" + decl + "\" of class " + cls + ": " + why);
}

// Takes the property records of a table.
void ReadProperties(ClassInfo *cls, const void *table, uint32_t count, const Layout &l, bool shared) {
  if (!table) return;
  for (uint32_t i = 0; i < count; ++i) {
    const REALproperty *r = Element<REALproperty>(table, i, l.property);
    PropertyInfo p;
    p.name = Text(r->name);
    p.declaration = p.name + " As " + Text(r->type);
    p.getter = r->getter;
    p.setter = r->setter;
    p.param = r->param;
    p.shared = shared;
    std::string error;
    if (p.name.empty() || !r->type) {
      Refuse(cls->name, "property", p.declaration, "no name or type");
      continue;
    }
    if (!ParseTypeName(r->type, &p.type, &error)) {
      Refuse(cls->name, "property", p.declaration, error);
      continue;
    }
    (shared ? cls->sharedProperties : cls->properties).push_back(p);
  }
}

// Takes one method, and its Assigns form when it has a setter function.
void AddMethod(ClassInfo *cls, const char *decl, REALproc fn, REALproc setter, bool shared) {
  MethodInfo m;
  m.declaration = Text(decl);
  m.function = fn;
  m.shared = shared;
  std::string error;
  if (!decl) {
    Refuse(cls->name, "method", "", "no declaration");
    return;
  }
  if (!ParseMethodDeclaration(decl, &m.sig, &error)) {
    Refuse(cls->name, "method", m.declaration, error);
    return;
  }
  if (!fn) {
    Refuse(cls->name, "method", m.declaration, "no function");
    return;
  }
  auto &list = shared ? cls->sharedMethods : cls->methods;
  list.push_back(m);
  if (setter && m.sig.result.base != TypeRef::None) {  // the assigning form of the same member
    MethodInfo s = m;
    s.function = setter;
    s.sig.params.push_back(Param{"value", m.sig.result, false, true});
    s.sig.result = TypeRef{};
    list.push_back(s);
  }
}

// Takes the method records of a table.
void ReadMethods(ClassInfo *cls, const void *table, uint32_t count, const Layout &l, bool shared) {
  if (!table) return;
  for (uint32_t i = 0; i < count; ++i) {
    const REALmethodDefinition *r = Element<REALmethodDefinition>(table, i, l.method);
    AddMethod(cls, r->declaration, r->function, r->setterFunction, shared);
  }
}

// Takes the event records and writes the host's own word into each.
void ReadEvents(ClassInfo *cls, void *table, uint32_t count, const Layout &l) {
  if (!table) return;
  for (uint32_t i = 0; i < count; ++i) {
    auto *r = const_cast<REALevent *>(Element<REALevent>(table, i, l.event));
    EventInfo e;
    e.declaration = Text(r->declaration);
    std::string error;
    if (!r->declaration || !ParseMethodDeclaration(r->declaration, &e.sig, &error)) {
      Refuse(cls->name, "event", e.declaration, r->declaration ? error : "no declaration");
      continue;
    }
    e.token = Live()->nextEventToken++;
    r->forSystemUse = e.token;  // the host's own word in the record it was given
    cls->events.push_back(e);
  }
}

// Takes the constant records of a table.
void ReadConstants(ClassInfo *cls, const void *table, uint32_t count, const Layout &l) {
  if (!table) return;
  for (uint32_t i = 0; i < count; ++i) {
    const REALconstant *r = Element<REALconstant>(table, i, l.constant);
    ConstantInfo c;
    c.declaration = Text(r->declaration);
    std::string error;
    if (!r->declaration || !ParseConstantDeclaration(r->declaration, &c.decl, &error)) {
      Refuse(cls->name, "constant", c.declaration, r->declaration ? error : "no declaration");
      continue;
    }
    cls->constants.push_back(c);
  }
}

// Links every class whose superclass has become known.
void LinkSuperclasses() {
  for (auto &c : Live()->classes)
    if (!c->super && !c->superName.empty()) {
      ClassInfo *s = FindClass(c->superName);
      if (s && s != c.get() && !s->IsSubclassOf(c.get())) c->super = s;
    }
}

// What the tests see of a registration.
Host::Registration Record(const REALclassDefinition *def, const Layout &l) {
  Host::Registration r{};
  r.name = Text(def->name);
  r.superName = Text(def->superName);
  r.version = def->version;
  r.dataSize = def->dataSize;
  r.propertyCount = def->propertyCount;
  r.methodCount = def->methodCount;
  r.eventCount = def->eventCount;
  r.constantCount = def->constantCount;
  r.sharedMethodCount = def->sharedMethodCount;
  r.sharedPropertyCount = def->sharedPropertyCount;
  r.definition = def;
  r.legacyLayout = l.legacy;
  return r;
}

}  // namespace

// The class of that name (without regard to case), or null.
ClassInfo *FindClass(const std::string &name) {
  Host::Impl *live = Live();
  if (!live) return nullptr;
  auto it = live->classByName.find(name);
  return it == live->classByName.end() ? nullptr : it->second;
}

ClassInfo *BuiltinClass(const char *name, ClassInfo **cache, uint64_t *generation) {
  if (*generation != LiveGeneration() || !*cache) {
    *cache = FindClass(name);
    *generation = LiveGeneration();
  }
  return *cache;
}

// Reads a class definition in the layout its version gives and keeps the class.
bool RegisterDefinition(REALclassDefinition *def, bool fromPlugin, std::string *error) {
  Host::Impl *live = Live();
  if (!def) {
    *error = "null class definition";
    Log("refused a class: " + *error);
    return false;
  }
  const Layout &l = def->version == 9 ? kLegacy : kCurrent;
  Host::Registration reg = Record(def, l);
  auto refuse = [&](const std::string &why) {
    *error = why;
    Log("refused class " + (reg.name.empty() ? std::string("(no name)") : reg.name) + ": " + why);
    reg.refused = true;
    if (fromPlugin) live->registrations.push_back(reg);
    return false;
  };
  if (def->version < 9 || def->version > 12)
    return refuse("unsupported definition version " + std::to_string(def->version));
  if (!def->name || !*def->name) return refuse("no class name");
  if (FindClass(def->name)) return refuse("a class of this name is already registered");
  if (def->dataSize > kMaxDataSize) return refuse("instance data too large");
  auto cls = std::make_unique<ClassInfo>();
  cls->name = def->name;
  cls->superName = Text(def->superName);
  cls->dataSize = def->dataSize;
  cls->constructor = def->constructor;
  cls->destructor = def->destructor;
  cls->builtin = !fromPlugin;
  ClassInfo *c = cls.get();
  live->classes.push_back(std::move(cls));
  live->classByName[c->name] = c;
  ReadProperties(c, def->properties, def->propertyCount, l, false);
  ReadMethods(c, def->methods, def->methodCount, l, false);
  ReadEvents(c, def->events, def->eventCount, l);
  ReadConstants(c, def->constants, def->constantCount, l);
  ReadProperties(c, def->sharedProperties, def->sharedPropertyCount, l, true);
  ReadMethods(c, def->sharedMethods, def->sharedMethodCount, l, true);
  def->forSystemUse = kObjectHeaderSize;
  LinkSuperclasses();
  if (fromPlugin) live->registrations.push_back(reg);
  return true;
}

void RegisterBuiltinDefinition(REALclassDefinition *def) {
  std::string error;
  if (RegisterDefinition(def, false, &error)) return;
  std::fprintf(stderr, "qzxhost: the built-in class %s was refused: %s\n", def ? Text(def->name).c_str() : "(null)",
               error.c_str());
  std::abort();
}

// The instance method of the class chain with the same signature, or null.
const MethodInfo *FindMethodBySignature(const ClassInfo *cls, const Signature &sig) {
  for (const ClassInfo *c = cls; c; c = c->super)
    for (const MethodInfo &m : c->methods)
      if (m.sig.SameAs(sig)) return &m;
  return nullptr;
}

}  // namespace qzx_host
