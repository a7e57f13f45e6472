// The Simulator class of scripts: the stand-in system's control interface.
#include <simulator.h>

#include "interp.h"
#include "lexer.h"

namespace plughost {

using qzxhost::Value;
using Kind = qzxhost::Value::Kind;

namespace {

struct SimMember {
    const char *name;
    int argCount;
    const char *usage;
};

const SimMember kSimMembers[] = {
    {"SystemVersion", 0, "Simulator.SystemVersion"},
    {"CallCount", 1, "Simulator.CallCount(function As String)"},
    {"LastArgs", 1, "Simulator.LastArgs(function As String)"},
    {"FailNext", 2, "Simulator.FailNext(function As String, code As Integer)"},
    {"Unplug", 1, "Simulator.Unplug(displayID As UInt32)"},
    {"Plug", 1, "Simulator.Plug(displayID As UInt32)"},
    {"MoveMouse", 2, "Simulator.MoveMouse(dx As Integer, dy As Integer)"},
    {"LiveCFObjects", 0, "Simulator.LiveCFObjects"},
    {"LiveHostObjects", 0, "Simulator.LiveHostObjects"},
};

}  // namespace

// Runs Simulator.name(args).
Value Interpreter::SimulatorMember(const std::string &name, ArgList *args) {
    const SimMember *m = nullptr;
    for (const SimMember &candidate : kSimMembers)
        if (SameName(name, candidate.name)) m = &candidate;
    if (!m) Fail("unknown member Simulator." + name);
    size_t n = args ? args->ptrs.size() : 0;
    if ((int)n != m->argCount) Fail(std::string(m->usage) + " takes " + std::to_string(m->argCount) + " argument(s)");
    auto text = [&](size_t i) {
        Value v = Unboxed(*args->ptrs[i]);
        if (v.kind() != Kind::String) Throw("TypeMismatchException", std::string(m->usage) + ": expected a String");
        return v.ToUTF8();
    };
    auto number = [&](size_t i) {
        Value v = Unboxed(*args->ptrs[i]);
        if (!v.IsNumber()) Throw("TypeMismatchException", std::string(m->usage) + ": expected a number");
        return v;
    };
    std::string key = FoldName(name);
    Value out;
    if (key == "systemversion") {
        out = Value::Str(SimSystemVersion());
    } else if (key == "callcount") {
        out = Value::Int32(SimCallCount(text(0).c_str()));
    } else if (key == "lastargs") {
        const char *last = SimLastArgs(text(0).c_str());
        out = Value::Str(last ? last : "");
    } else if (key == "failnext") {
        std::string fn = text(0);
        SimFailNext(fn.c_str(), number(1).AsInt32());
    } else if (key == "unplug" || key == "plug") {
        uint32_t id = number(0).AsUInt32();
        int rc = key == "unplug" ? SimUnplug(id) : SimPlug(id);
        CheckPending();
        if (rc != 0) Fail(std::string(m->usage) + ": no such display to " + key + ": " + std::to_string(id));
    } else if (key == "movemouse") {
        SimMoveMouse(number(0).AsInt32(), number(1).AsInt32());
    } else if (key == "livecfobjects") {
        out = Value::Int32((int32_t)SimLiveCFObjects());
    } else if (key == "livehostobjects") {
        out = Value::Int32((int32_t)(host_.LiveObjects() + host_.LiveStrings()));
    }
    CheckPending();
    return out;
}

}  // namespace plughost
