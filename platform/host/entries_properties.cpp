// Property access by name for plug-ins: "REALGetPropValueInt" and its kin. Each gives true
// when the object has a readable (or writable) property of that name whose value fits.
#include "calls.h"
#include "entries.h"

namespace qzx_host {
namespace {

// Reads the named property of a live object into *out.
bool ReadNamed(REALobject o, const char *name, Value *out, const char *entry) {
  EntryScope scope(entry);
  ClassInfo *cls = ClassOfObject(o);
  if (!cls || !name) return false;
  const PropertyInfo *p = FindProperty(cls, name, false);
  std::string error;
  if (!p || !ReadProperty(o, cls, *p, out, &error)) return false;
  return true;
}

bool WriteNamed(REALobject o, const char *name, const Value &v, const char *entry) {
  EntryScope scope(entry);
  ClassInfo *cls = ClassOfObject(o);
  if (!cls || !name) return false;
  const PropertyInfo *p = FindProperty(cls, name, false);
  std::string error;
  return p && WriteProperty(o, cls, *p, v, &error);
}

bool Numeric(const Value &v) { return v.IsNumber() || v.kind() == Value::Kind::Boolean; }

bool GetInt32(REALobject o, const char *name, int32_t *out) {
  Value v;
  if (!out || !ReadNamed(o, name, &v, "REALGetPropValueInt") || !Numeric(v)) return false;
  *out = v.kind() == Value::Kind::Boolean ? (v.AsBoolean() ? 1 : 0) : v.AsInt32();
  return true;
}

bool GetInt64(REALobject o, const char *name, int64_t *out) {
  Value v;
  if (!out || !ReadNamed(o, name, &v, "REALGetPropValueInt64") || !Numeric(v)) return false;
  *out = v.kind() == Value::Kind::Boolean ? (v.AsBoolean() ? 1 : 0) : v.AsInt64();
  return true;
}

bool GetSingle(REALobject o, const char *name, float *out) {
  Value v;
  if (!out || !ReadNamed(o, name, &v, "REALGetPropValueSingle") || !v.IsNumber()) return false;
  *out = v.AsSingle();
  return true;
}

bool GetDouble(REALobject o, const char *name, double *out) {
  Value v;
  if (!out || !ReadNamed(o, name, &v, "REALGetPropValueDouble") || !v.IsNumber()) return false;
  *out = v.AsDouble();
  return true;
}

bool GetBoolean(REALobject o, const char *name, bool *out) {
  Value v;
  if (!out || !ReadNamed(o, name, &v, "REALGetPropValueBoolean") || v.kind() != Value::Kind::Boolean) return false;
  *out = v.AsBoolean();
  return true;
}

// The caller gets its own reference to the string.
bool GetString(REALobject o, const char *name, REALstring *out) {
  Value v;
  if (!out || !ReadNamed(o, name, &v, "REALGetPropValueString")) return false;
  if (v.kind() != Value::Kind::String && v.kind() != Value::Kind::Nil) return false;
  *out = v.String();
  LockString(*out);
  return true;
}

bool GetObject(REALobject o, const char *name, REALobject *out) {
  Value v;
  if (!out || !ReadNamed(o, name, &v, "REALGetPropValueObject")) return false;
  if (v.kind() != Value::Kind::Object && v.kind() != Value::Kind::Nil) return false;
  *out = v.Object();
  LockObject(*out);
  return true;
}

bool SetInt32(REALobject o, const char *name, int32_t value) {
  return WriteNamed(o, name, Value::Int32(value), "REALSetPropValueInt");
}
bool SetInt64(REALobject o, const char *name, int64_t value) {
  return WriteNamed(o, name, Value::Int64(value), "REALSetPropValueInt64");
}
bool SetSingle(REALobject o, const char *name, float value) {
  return WriteNamed(o, name, Value::Single(value), "REALSetPropValueSingle");
}
bool SetDouble(REALobject o, const char *name, double value) {
  return WriteNamed(o, name, Value::Double(value), "REALSetPropValueDouble");
}
bool SetBoolean(REALobject o, const char *name, bool value) {
  return WriteNamed(o, name, Value::Boolean(value), "REALSetPropValueBoolean");
}
bool SetString(REALobject o, const char *name, REALstring value) {
  EntryScope scope("REALSetPropValueString");
  if (value && !IsLiveString(value)) return false;
  return WriteNamed(o, name, Value::RetainString(value), "REALSetPropValueString");
}
bool SetObject(REALobject o, const char *name, REALobject value) {
  EntryScope scope("REALSetPropValueObject");
  if (value && !HeaderOf(value)) return false;
  return WriteNamed(o, name, Value::RetainObject(value), "REALSetPropValueObject");
}

}  // namespace

void AddPropertyEntries(EntryTable &t) {
  t["REALGetPropValueInt"] = (void *)&GetInt32;
  t["REALGetPropValueInt64"] = (void *)&GetInt64;
  t["REALGetPropValueSingle"] = (void *)&GetSingle;
  t["REALGetPropValueDouble"] = (void *)&GetDouble;
  t["REALGetPropValueBoolean"] = (void *)&GetBoolean;
  t["REALGetPropValueString"] = (void *)&GetString;
  t["REALGetPropValueObject"] = (void *)&GetObject;
  t["REALSetPropValueInt"] = (void *)&SetInt32;
  t["REALSetPropValueInt64"] = (void *)&SetInt64;
  t["REALSetPropValueSingle"] = (void *)&SetSingle;
  t["REALSetPropValueDouble"] = (void *)&SetDouble;
  t["REALSetPropValueBoolean"] = (void *)&SetBoolean;
  t["REALSetPropValueString"] = (void *)&SetString;
  t["REALSetPropValueObject"] = (void *)&SetObject;
}

}  // namespace qzx_host
