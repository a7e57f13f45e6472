// Entry points for start-up, objects, class references, exceptions and method lookups.
#include "calls.h"
#include "entries.h"

namespace qzx_host {
namespace {

// The entry returns nothing to the plug-in: a refusal is kept in the host's log and its
// registrations.
void RegisterClassEntry(REALclassDefinition *def) {
  std::string error;
  RegisterDefinition(def, true, &error);
}

void RegisterPluginVersion(int32_t level) { Live()->reportedLevel = level; }

double GetRBVersion() { return Live()->config.version.value_or(0.0); }

bool InRuntime() { return Live()->config.inRuntime; }

REALobject NewInstance(const char *name) { return NewInstanceByName(name); }

void EntryLockObject(REALobject o) { LockObject(o); }
void EntryUnlockObject(REALobject o) { UnlockObject(o); }

// "pluginObjectType": the class reference for a name, or nil.
void *GetClassRef(const char *name) { return name ? FindClass(name) : nullptr; }

bool IsKnownClass(const void *ref) {
  for (auto &c : Live()->classes)
    if (c.get() == ref) return true;
  return false;
}

// "RuntimeObjectIsa": is the object an instance of the class or of a subclass.
bool ObjectIsaEntry(REALobject o, void *classRef) {
  EntryScope entry("RuntimeObjectIsa");
  if (!o || !classRef || !IsKnownClass(classRef)) return false;
  return ObjectIsA(o, static_cast<ClassInfo *>(classRef));
}

void RaiseExceptionEntry(REALobject e) {
  EntryScope entry("RuntimeRaiseException");
  RaiseObject(e);
}

// "REALLoadObjectMethod": the function of the object's method with that declaration, or nil.
void *LoadObjectMethod(REALobject o, const char *declaration) {
  if (!declaration) return nullptr;
  EntryScope entry("REALLoadObjectMethod");
  CountLookup(declaration);
  ClassInfo *cls = ClassOfObject(o);
  Signature sig;
  std::string error;
  if (!cls) return nullptr;
  if (!ParseMethodDeclaration(declaration, &sig, &error)) {
    Log("REALLoadObjectMethod: cannot parse \"" + std::string(declaration) + "\": " + error);
    return nullptr;
  }
  if (Withheld(sig)) return nullptr;
  const MethodInfo *m = FindMethodBySignature(cls, sig);
  return m ? (void *)m->function : nullptr;
}

// "QZXClassRefused": the stand-in's own entry, asked by the sibling plug-in before it
// registers a class.
bool ClassRefusedEntry(const char *name) { return name && ClassRefused(name); }

// "REALLoadGlobalMethod": a framework method by declaration, or nil.
void *LoadFrameworkMethod(const char *declaration) {
  if (!declaration) return nullptr;
  CountLookup(declaration);
  Signature sig;
  std::string error;
  if (!ParseMethodDeclaration(declaration, &sig, &error)) {
    Log("REALLoadGlobalMethod: cannot parse \"" + std::string(declaration) + "\": " + error);
    return nullptr;
  }
  return Withheld(sig) ? nullptr : FrameworkMethod(sig);
}

}  // namespace

void AddObjectEntries(EntryTable &t) {
  t["PluginRegisterClass"] = (void *)&RegisterClassEntry;
  t["RegisterPluginVersion"] = (void *)&RegisterPluginVersion;
  t["REALGetRBVersion"] = (void *)&GetRBVersion;
  t["REALinRuntime"] = (void *)&InRuntime;
  t["PluginNewInstance"] = (void *)&NewInstance;
  t["REALLockObject"] = (void *)&EntryLockObject;
  t["REALUnlockObject"] = (void *)&EntryUnlockObject;
  t["pluginObjectType"] = (void *)&GetClassRef;
  t["RuntimeObjectIsa"] = (void *)&ObjectIsaEntry;
  t["RuntimeRaiseException"] = (void *)&RaiseExceptionEntry;
  t["REALLoadObjectMethod"] = (void *)&LoadObjectMethod;
  t["REALLoadGlobalMethod"] = (void *)&LoadFrameworkMethod;
  t["QZXClassRefused"] = (void *)&ClassRefusedEntry;
}

}  // namespace qzx_host
