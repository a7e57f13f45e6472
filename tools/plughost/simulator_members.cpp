// The Simulator class of scripts: the stand-in system's control interface, one table of
// members, each with the declaration scripts see and the function that runs it.
#include <dlfcn.h>
#include <simulator.h>

#include <algorithm>
#include <string>
#include <vector>

#include "interp.h"
#include "lexer.h"
#include "members.h"

namespace plughost {

using qzx_host::Value;

namespace {

// One call of a Simulator member: its arguments, already converted to the declared types.
struct SimCall {
  Interpreter &interp;
  const char *signature;
  std::vector<Value> args;

  // A String argument as C text; a NUL inside it would cut the name short, so it is refused.
  std::string Text(size_t i) const {
    std::string s = args[i].ToUTF8();
    if (s.find('\0') != std::string::npos)
      interp.Fail(std::string("Simulator.") + signature + ": the text holds a NUL character at position " +
                  std::to_string(s.find('\0') + 1));
    return s;
  }
  uint32_t U32(size_t i) const { return args[i].AsUInt32(); }
  int32_t I32(size_t i) const { return args[i].AsInt32(); }
};

// Fails unless the display is one of the layout's; gives whether it is plugged (1) or not (0).
int NeedDisplay(const SimCall &c, uint32_t id) {
  int state = SimIsPlugged(id);
  if (state < 0) c.interp.Fail(std::string("Simulator.") + c.signature + ": no display " + std::to_string(id));
  return state;
}

Value SystemVersion(SimCall &) { return Value::Str(SimSystemVersion()); }

bool CanFail(const std::string &name) { return SimCanFail(name.c_str()) != 0; }
bool Counted(const std::string &name) { return SimCountsCalls(name.c_str()) != 0; }

// "; did you mean CGDisplayBounds?" when one edit of `name` (a letter left out, added,
// changed, or two swapped) is a function that `fits` takes; the release's own table answers
// each guess, so no list of names is kept here.
std::string FunctionHint(const std::string &name, bool (*fits)(const std::string &)) {
  static const std::string kLetters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  if (name.size() < 3 || name.size() > 64) return "";
  std::vector<std::string> found;
  auto tryName = [&](const std::string &guess) {
    if (found.size() < 4 && std::find(found.begin(), found.end(), guess) == found.end() && fits(guess))
      found.push_back(guess);
  };
  for (size_t i = 0; i <= name.size(); ++i) {
    if (i < name.size()) tryName(name.substr(0, i) + name.substr(i + 1));
    if (i + 1 < name.size()) {
      std::string swapped = name;
      std::swap(swapped[i], swapped[i + 1]);
      tryName(swapped);
    }
    for (char letter : kLetters) {
      if (i < name.size()) {
        std::string changed = name;
        changed[i] = letter;
        tryName(changed);
      }
      tryName(name.substr(0, i) + letter + name.substr(i));
    }
  }
  return found.empty() || found.size() > 3 ? "" : "; " + Suggestion(found, name);
}

// Whether `fits` takes the function; else why not ("is no system function of 10.8 " + `what`,
// with the nearest names that fit). A misspelling, or a function of this release that `fits`
// leaves out, is wrong on every release (`surely`); a name this release lacks may be a newer
// release's function.
bool FunctionFits(const std::string &function, bool (*fits)(const std::string &), const char *what, std::string *why,
                  bool *surely) {
  if (fits(function)) return true;
  std::string hint = FunctionHint(function, fits);
  *why = function + " is no system function of " + SimSystemVersion() + " " + what + hint;
  if (surely) *surely = !hint.empty() || dlsym(RTLD_DEFAULT, function.c_str()) != nullptr;
  return false;
}

// The function named by the first argument, which `takes` must take: a name that no fault can
// be armed for would arm nothing, one the call log does not count would read 0 and "" whatever
// the plug-in did; either is a mistake in the script.
std::string FunctionName(SimCall &c, bool (*takes)(const std::string &, std::string *, bool *)) {
  std::string name = c.Text(0), why;
  if (!takes(name, &why, nullptr)) c.interp.Fail(std::string("Simulator.") + c.signature + ": " + why);
  return name;
}

Value CallCount(SimCall &c) { return Value::Int32(SimCallCount(FunctionName(c, CallsCounted).c_str())); }

Value LastArgs(SimCall &c) {
  const char *last = SimLastArgs(FunctionName(c, CallsCounted).c_str());
  return Value::Str(last ? last : "");
}

Value FailNext(SimCall &c) {
  std::string name = FunctionName(c, FaultTakes);
  SimFailNext(name.c_str(), c.I32(1));
  return Value();
}

// A display of the layout leaves or comes back; one already so would change nothing, which a
// script expecting notifications should hear of.
Value PlugOrUnplug(SimCall &c, int (*change)(uint32_t), bool plug) {
  uint32_t id = c.U32(0);
  if (NeedDisplay(c, id) == (plug ? 1 : 0))
    c.interp.Fail(std::string("Simulator.") + c.signature + ": display " + std::to_string(id) + " is already " +
                  (plug ? "plugged" : "unplugged"));
  int rc = change(id);
  c.interp.CheckPending();  // a handler of the notifications may have failed
  // A handler may have changed the display meanwhile (begin-configuration comes first).
  if (rc != 0)
    c.interp.Fail(std::string("Simulator.") + c.signature + ": display " + std::to_string(id) + " changed while its " +
                  (plug ? "plug" : "unplug") + " was being announced");
  return Value();
}
Value Unplug(SimCall &c) { return PlugOrUnplug(c, SimUnplug, false); }
Value Plug(SimCall &c) { return PlugOrUnplug(c, SimPlug, true); }

Value Notify(SimCall &c) {
  // -1: no thread could be started to deliver on (notifications nested too deeply).
  if (SimDeliverNotificationFromThread(c.U32(0), c.U32(1)) != 0)
    c.interp.Fail(std::string("Simulator.") + c.signature +
                  ": the notification could not be delivered (no thread could be started for it)");
  return Value();
}

Value EmptyNext(SimCall &c) {
  std::string name = c.Text(0), why;
  if (!ListTakesEmpty(name, &why)) c.interp.Fail(std::string("Simulator.") + c.signature + ": " + why);
  SimEmptyNext(FunctionName(c, FaultTakes).c_str());
  return Value();
}

Value ConfigurationLevel(SimCall &) { return Value::Int32(SimConfigurationLevel()); }

Value GammaFormula(SimCall &c) {
  uint32_t id = c.U32(0);
  NeedDisplay(c, id);
  const char *text = SimGammaFormula(id);
  return Value::Str(text ? text : "");
}

Value GammaTableSize(SimCall &c) {
  uint32_t id = c.U32(0);
  NeedDisplay(c, id);
  return Value::Int32((int32_t)SimGammaTableSize(id));
}

Value MoveMouse(SimCall &c) {
  SimMoveMouse(c.I32(0), c.I32(1));
  return Value();
}

Value LiveCFObjects(SimCall &) { return Value::Int32((int32_t)SimLiveCFObjects()); }

Value LiveHostObjects(SimCall &c) {
  qzx_host::Host &host = c.interp.host();
  return Value::Int32((int32_t)(host.LiveObjects() + host.LiveStrings()));
}

struct SimMember {
  const char *name;
  const char *signature;  // as scripts see it, without "Simulator."
  Value (*run)(SimCall &);
};

// The parameter types of a signature, in order: "F(a As String, b As Integer)" gives
// {"String", "Integer"}.
std::vector<std::string> ParamTypes(const std::string &signature) {
  std::vector<std::string> types;
  size_t open = signature.find('('), close = signature.find(')');
  if (open == std::string::npos || close == std::string::npos) return types;
  std::string list = signature.substr(open + 1, close - open - 1);
  for (size_t start = 0; start < list.size();) {
    size_t comma = list.find(',', start);
    std::string param = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    types.push_back(param.substr(param.rfind(' ') + 1));
    start = comma == std::string::npos ? list.size() : comma + 1;
  }
  return types;
}

const SimMember kSimMembers[] = {
    {"SystemVersion", "SystemVersion As String", SystemVersion},
    {"CallCount", "CallCount(function As String) As Integer", CallCount},
    {"LastArgs", "LastArgs(function As String) As String", LastArgs},
    {"FailNext", "FailNext(function As String, code As Integer)", FailNext},
    {"EmptyNext", "EmptyNext(function As String)", EmptyNext},
    {"Unplug", "Unplug(displayID As UInt32)", Unplug},
    {"Plug", "Plug(displayID As UInt32)", Plug},
    {"Notify", "Notify(displayID As UInt32, flags As UInt32)", Notify},
    {"ConfigurationLevel", "ConfigurationLevel As Integer", ConfigurationLevel},
    {"GammaFormula", "GammaFormula(displayID As UInt32) As String", GammaFormula},
    {"GammaTableSize", "GammaTableSize(displayID As UInt32) As Integer", GammaTableSize},
    {"MoveMouse", "MoveMouse(dx As Integer, dy As Integer)", MoveMouse},
    {"LiveCFObjects", "LiveCFObjects As Integer", LiveCFObjects},
    {"LiveHostObjects", "LiveHostObjects As Integer", LiveHostObjects},
};

}  // namespace

bool ListTakesEmpty(const std::string &function, std::string *why) {
  // The list functions whose next answer SimEmptyNext empties (simulator.h).
  static const char *const kLists[] = {"CGGetActiveDisplayList",
                                       "CGGetOnlineDisplayList",
                                       "CGGetDisplaysWithPoint",
                                       "CGGetDisplaysWithRect",
                                       "CGGetDisplaysWithOpenGLDisplayMask",
                                       "CGDisplayAvailableModes",
                                       "CGDisplayCopyAllDisplayModes"};
  std::vector<std::string> names(std::begin(kLists), std::end(kLists));
  if (std::find(names.begin(), names.end(), function) != names.end()) return true;
  std::string hint = Suggestion(names, function);
  *why = function + " is no list function that can answer empty" + (hint.empty() ? "" : "; " + hint);
  return false;
}

bool FaultTakes(const std::string &function, std::string *why, bool *surely) {
  return FunctionFits(function, CanFail, "that can fail", why, surely);
}

bool CallsCounted(const std::string &function, std::string *why, bool *surely) {
  return FunctionFits(function, Counted, "whose calls are counted", why, surely);
}

// The declarations of Simulator's members, for listings.
std::vector<std::string> SimulatorSignatures() {
  std::vector<std::string> out;
  for (const SimMember &m : kSimMembers) out.push_back(m.signature);
  return out;
}

// Runs Simulator.name(args).
Value Interpreter::SimulatorMember(const std::string &name, ArgList *args) {
  const SimMember *m = nullptr;
  for (const SimMember &candidate : kSimMembers)
    if (SameName(name, candidate.name)) m = &candidate;
  if (!m) {
    std::vector<std::string> names;
    for (const SimMember &candidate : kSimMembers) names.push_back(candidate.name);
    std::string hint = Suggestion(names, name);
    Fail("unknown member Simulator." + name + (hint.empty() ? "" : "; " + hint));
  }
  std::vector<std::string> types = ParamTypes(m->signature);
  size_t n = args ? args->ptrs.size() : 0;
  if (n != types.size())
    Fail("Simulator." + std::string(m->signature) + " takes " + std::to_string(types.size()) + " argument(s), not " +
         std::to_string(n));
  SimCall call{*this, m->signature, {}};
  for (size_t i = 0; i < n; ++i) {
    try {
      call.args.push_back(Coerce(*args->ptrs[i], ResolveType(TypeRef{types[i], false})));
    } catch (const ScriptException &) {
      Throw("TypeMismatchException", "Simulator." + std::string(m->signature) + ": argument " + std::to_string(i + 1) +
                                         " must be " + types[i] + ", not " + Describe(*args->ptrs[i]));
    }
  }
  Value out = m->run(call);
  CheckPending();
  return out;
}

}  // namespace plughost
