// What the host knows of its classes, for people: the member listing of --members, the
// declarations that an overload error shows, and the nearest names for an unknown member.
#include "members.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "interp.h"
#include "lexer.h"

namespace plughost {

using qzx_host::MemberInfo;
using qzx_host::MemberKind;

std::vector<MemberInfo> MembersWithInherited(const qzx_host::Host &host, const std::string &cls) {
  std::vector<MemberInfo> all;
  for (std::string c = cls; !c.empty(); c = host.SuperclassName(c))
    for (MemberInfo &m : host.Members(c)) all.push_back(std::move(m));
  return all;
}

bool IsSubclass(const qzx_host::Host &host, std::string cls, const std::string &of) {
  for (; !cls.empty(); cls = host.SuperclassName(cls))
    if (SameName(cls, of)) return true;
  return false;
}

std::vector<ByRefParam> ByRefParams(const std::vector<MemberInfo> &members, const std::string &name, size_t count) {
  std::vector<const MemberInfo *> fits;
  for (const MemberInfo &m : members)
    if ((m.kind == MemberKind::Method || m.kind == MemberKind::SharedMethod) && SameName(m.name, name) &&
        m.params.size() == count)
      fits.push_back(&m);
  std::vector<ByRefParam> params;
  for (size_t i = 0; i < count && !fits.empty(); ++i) {
    bool all = true;
    for (const MemberInfo *m : fits) all = all && m->params[i].byRef;
    const qzx_host::ParamInfo &p = fits[0]->params[i];
    if (all) params.push_back({i, p.name, p.type, fits.size() == 1, fits[0]->name});
  }
  return params;
}

std::vector<std::string> Declarations(const qzx_host::Host &host, const std::string &cls, const std::string &name) {
  std::vector<std::string> out;
  for (const MemberInfo &m : MembersWithInherited(host, cls))
    if (SameName(m.name, name) && m.kind != MemberKind::Constant) out.push_back(m.declaration);
  return out;
}

namespace {

// Edit distance between two names without regard to case, a swap of two neighbouring letters
// counting as one edit (the usual slip: "Widht").
size_t Distance(const std::string &a, const std::string &b) {
  auto same = [](char x, char y) { return std::tolower((unsigned char)x) == std::tolower((unsigned char)y); };
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (same(a[i - 1], b[j - 1]) ? 0 : 1)});
      if (i > 1 && j > 1 && same(a[i - 1], b[j - 2]) && same(a[i - 2], b[j - 1]))
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

}  // namespace

std::string Suggestion(const std::vector<std::string> &names, const std::string &wrong) {
  // Close means a slip of the keyboard (about one edit in four letters, at least one), or a
  // part of the name (CGDisplay for CGDisplayQZX); the fewest edits win. Names of one or two
  // letters are too short to guess from.
  if (wrong.size() < 3) return "";
  size_t limit = std::max<size_t>(1, wrong.size() / 4), best = SIZE_MAX;
  std::vector<std::string> nearest;
  for (const std::string &n : names) {
    size_t d = Distance(n, wrong);
    if (d > limit && !(n.size() > wrong.size() && FoldName(n).find(FoldName(wrong)) != std::string::npos)) continue;
    if (d > best) continue;
    if (d < best) nearest.clear();
    best = d;
    if (std::find_if(nearest.begin(), nearest.end(), [&](const std::string &x) { return SameName(x, n); }) ==
        nearest.end())
      nearest.push_back(n);
  }
  if (nearest.empty() || nearest.size() > 3) return "";
  std::string text = "did you mean ";
  for (size_t i = 0; i < nearest.size(); ++i)
    text += (i == 0 ? "" : i + 1 == nearest.size() ? " or " : ", ") + nearest[i];
  return text + "?";
}

namespace {

// A type as one spelling: folded, Int32 as Integer, "()" kept for an array.
std::string TypeKey(std::string type) {
  type = FoldName(type);
  bool array = type.size() > 2 && type.compare(type.size() - 2, 2, "()") == 0;
  if (array) type.resize(type.size() - 2);
  if (type == "int32") type = "integer";
  return array ? type + "()" : type;
}

// Whether a handler parameter written `param` takes what the event hands over as `given`: the
// same type, a class above the given one, Object for any object, or Variant for anything.
bool Takes(const qzx_host::Host &host, const TypeRef &param, const std::string &given) {
  if (param.name.empty() || SameName(param.name, "variant")) return !param.array;
  std::string want = TypeKey(param.name + (param.array ? "()" : "")), have = TypeKey(given);
  if (want == have || have.empty()) return true;  // an event parameter without a type: any
  if (param.array || have.back() == ')') return false;
  if (want == "object") return host.HasClass(given);
  return host.HasClass(param.name) && host.HasClass(given) && IsSubclass(host, given, param.name);
}

}  // namespace

std::string HandlerMismatch(const qzx_host::Host &host, const std::string &cls, const MemberInfo &event,
                            const Routine &r) {
  std::string what = r.name + " cannot handle " + cls + "." + event.name + ": ";
  if (event.params.size() + 1 != r.params.size())
    return what + "a handler takes " + std::to_string(event.params.size() + 1) + " parameter(s), the sender first; " +
           r.name + " takes " + std::to_string(r.params.size());
  const Param &sender = r.params[0];
  if (!Takes(host, sender.type, cls))
    return what + "the sender is " + cls + ", which " + sender.name + " As " + TypeText(sender.type) + " does not take";
  for (size_t i = 0; i < event.params.size(); ++i) {
    const Param &p = r.params[i + 1];
    const qzx_host::ParamInfo &given = event.params[i];
    if (!Takes(host, p.type, given.type))
      return what + "the event hands over " + given.name + " As " + given.type + ", which " + p.name + " As " +
             TypeText(p.type) + " does not take";
  }
  return "";
}

const MemberInfo *FindEvent(const std::vector<MemberInfo> &members, const std::string &name, std::string *suggestion) {
  std::vector<std::string> events;
  for (const MemberInfo &m : members) {
    if (m.kind != MemberKind::Event) continue;
    if (SameName(m.name, name)) return &m;
    events.push_back(m.name);
  }
  *suggestion = Suggestion(events, name);
  return nullptr;
}

std::string MemberSuggestion(const qzx_host::Host &host, const std::string &cls, const std::string &wrong) {
  std::vector<std::string> names;
  for (const MemberInfo &m : MembersWithInherited(host, cls))
    if (!SameName(m.name, "Constructor")) names.push_back(m.name);
  return Suggestion(names, wrong);
}

std::string ClassListing(const qzx_host::Host &host) {
  std::vector<std::string> plugin;
  for (const qzx_host::Host::Registration &r : host.Registrations())
    if (!r.refused && host.HasClass(r.name)) plugin.push_back(r.name);
  std::string text = "plug-in classes, in registration order:\n";
  for (const std::string &c : plugin) text += "  " + c + "\n";
  text += "host classes:\n";
  for (const std::string &c : host.ClassNames())
    if (std::find(plugin.begin(), plugin.end(), c) == plugin.end()) text += "  " + c + "\n";
  text += "script classes:\n  Simulator\n";
  return text;
}

namespace {

// A method's declaration as listed. The host takes a getter and its setter function under one
// declaration ("Byte(offset As Integer) As Integer"); the setter is listed in its assigning
// form, "Byte(offset As Integer, Assigns value As Integer)", so that the two tell apart.
std::string SetterShown(const MemberInfo &m) {
  bool setter = (m.kind == MemberKind::Method || m.kind == MemberKind::SharedMethod) && !m.params.empty() &&
                m.params.back().assigns;
  if (!setter || FoldName(m.declaration).find("assigns") != std::string::npos) return m.declaration;
  size_t close = m.declaration.find(')');
  std::string head = close == std::string::npos ? m.declaration + "(" : m.declaration.substr(0, close);
  const qzx_host::ParamInfo &value = m.params.back();
  return head + (m.params.size() > 1 ? ", " : "") + "Assigns " + value.name + " As " + value.type + ")";
}

}  // namespace

bool MemberListing(const qzx_host::Host &host, const std::string &cls, std::string *out) {
  struct Group {
    const char *title;
    MemberKind kind;
    std::string lines;
  } groups[] = {
      {"properties", MemberKind::Property, ""}, {"shared properties", MemberKind::SharedProperty, ""},
      {"methods", MemberKind::Method, ""},      {"shared methods", MemberKind::SharedMethod, ""},
      {"constants", MemberKind::Constant, ""},  {"events", MemberKind::Event, ""},
  };
  std::string name = cls;
  if (SameName(cls, "simulator") && !host.HasClass(cls)) {
    name = "Simulator";
    for (const std::string &s : SimulatorSignatures()) groups[3].lines += "    " + s + "\n";
  } else {
    std::vector<std::string> names = host.ClassNames();
    auto it = std::find_if(names.begin(), names.end(), [&](const std::string &n) { return SameName(n, cls); });
    if (it == names.end()) return false;
    name = *it;
    for (const MemberInfo &m : host.Members(name)) {
      for (Group &g : groups) {
        if (g.kind != m.kind) continue;
        std::string line = SetterShown(m);
        if ((m.kind == MemberKind::Property || m.kind == MemberKind::SharedProperty) && !m.writable)
          line += "    (read-only)";
        g.lines += "    " + line + "\n";
      }
    }
  }
  std::string text = name;
  std::string super = host.SuperclassName(name);
  if (!super.empty()) text += " (a " + super + ")";
  text += "\n";
  for (const Group &g : groups)
    if (!g.lines.empty()) text += std::string("  ") + g.title + "\n" + g.lines;
  *out = text;
  return true;
}

}  // namespace plughost
