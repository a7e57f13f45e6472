// What the host knows of its classes, for people: member listings, declarations for messages,
// and the nearest names for a name that is not there.
#pragma once

#include <host.h>

#include <string>
#include <vector>

namespace plughost {

struct Routine;

// A class's members and those of its superclasses, nearest class first.
std::vector<qzx_host::MemberInfo> MembersWithInherited(const qzx_host::Host &host, const std::string &cls);

// Whether class cls is `of` or a class below it.
bool IsSubclass(const qzx_host::Host &host, std::string cls, const std::string &of);

// A parameter that is byref in every overload of a member taking that many arguments, as the
// host passes it.
struct ByRefParam {
  size_t index;
  std::string name, type;
  bool exact;          // the only overload with this count: the variable's type must match
  std::string member;  // the member's name as registered
};

// The byref parameters of the methods and shared methods `name` among a class's members
// (MembersWithInherited) that take `count` arguments.
std::vector<ByRefParam> ByRefParams(const std::vector<qzx_host::MemberInfo> &members, const std::string &name,
                                    size_t count);

// The registered declarations of every overload named `name` of cls (superclasses included).
std::vector<std::string> Declarations(const qzx_host::Host &host, const std::string &cls, const std::string &name);

// "did you mean Width?" when one to three of `names` are close to `wrong`; "" otherwise.
std::string Suggestion(const std::vector<std::string> &names, const std::string &wrong);

// The same over the member names of cls.
std::string MemberSuggestion(const qzx_host::Host &host, const std::string &cls, const std::string &wrong);

// The event named `name` among a class's members (MembersWithInherited), or null with
// Suggestion's text over their events in *suggestion.
const qzx_host::MemberInfo *FindEvent(const std::vector<qzx_host::MemberInfo> &members, const std::string &name,
                                      std::string *suggestion);

// Why Sub r cannot handle the event of cls (its parameters do not fit: the sender first, of
// cls or a class above it, then one of each event parameter's own type, or Variant); "" when
// it can.
std::string HandlerMismatch(const qzx_host::Host &host, const std::string &cls, const qzx_host::MemberInfo &event,
                            const Routine &r);

// The classes the host has: the plug-ins' in registration order, the host's own, Simulator.
std::string ClassListing(const qzx_host::Host &host);

// One class's declarations as the host received them (a constant's holds its value), grouped
// by kind; false when the host has no such class.
bool MemberListing(const qzx_host::Host &host, const std::string &cls, std::string *out);

}  // namespace plughost
