// Every member of every class the plug-in registers, called through the stand-in host on the
// running release: each method, shared method and constructor found in the host's own
// registry, and each property read and (where it can be) written, with plain arguments of the
// declared types, with nil for every object, string and array, and with a Dictionary that holds
// every kind of value wherever a Dictionary or a Variant is taken. Instance members run on a
// new object of their class and on one that the plug-in itself gives (a display from
// MainDisplay, a mode from DisplayMode). Each call runs in a child process of its own, so that
// a crash names its member and no call sees what another one changed. A call passes when its
// child ends normally with the misuse log empty and every host object and string it made
// given back; a child that calls a function the release lacks ends with the host's message
// naming it (host.h, kNullCallStatus). Constants and events are not called: the host reads a constant itself, and an
// event is the plug-in's call, not host code's.
#include "display_fixture.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <map>

namespace members_test {
namespace {

using qzx_host::MemberInfo;
using qzx_host::MemberKind;
using qzx_host::Value;

enum class Arguments { Plain, NilObjects, EveryValue };

const char *ArgumentsName(Arguments a) {
  switch (a) {
    case Arguments::Plain: return "plain arguments";
    case Arguments::NilObjects: return "nil objects";
    case Arguments::EveryValue: return "a Dictionary of every value type";
  }
  return "";
}

enum class Action { Invoke, Read, Write };

// One call: a member of a class, what is done with it, the arguments and the receiver (made
// with New, or given by the plug-in's member `via`; none for shared members).
struct MemberCall {
  std::string cls;
  MemberInfo member;
  Action action;
  Arguments arguments;
  bool viaPlugin;  // the receiver comes from the class's source member
  bool Shared() const {
    return member.kind == MemberKind::SharedMethod || member.kind == MemberKind::SharedProperty ||
           member.name == "Constructor";
  }
};

// The parameterless member that gives an object of a class: a shared method, or an instance
// method of a class that has a source itself.
struct Source {
  std::string owner;
  MemberInfo member;
};

bool IsReferenceType(const std::string &type) {
  static const char *const kScalars[] = {"Int32", "UInt32", "Int64", "Single", "Double", "Boolean", "Color", "Ptr"};
  for (const char *s : kScalars)
    if (type == s) return false;
  return true;  // strings, objects, Variants, arrays
}

bool TakesDictionary(const std::string &type) { return type == "Dictionary" || type == "Variant"; }

// What a child makes its values with: the host with the plug-in loaded, and the source of
// each class that has one.
class Bed {
 public:
  explicit Bed(qzx_host::Host *host) : host_(host) {}

  void FindSources(const std::vector<std::string> &classes) {
    auto returnsClass = [&](const MemberInfo &m) {
      return m.params.empty() && !sources_.count(m.returnType) &&
             std::find(classes.begin(), classes.end(), m.returnType) != classes.end();
    };
    for (const std::string &cls : classes)
      for (const MemberInfo &m : host_->Members(cls))
        if (m.kind == MemberKind::SharedMethod && returnsClass(m)) sources_[m.returnType] = Source{cls, m};
    for (int round = 0; round < 2; ++round)
      for (const std::string &cls : classes)
        for (const MemberInfo &m : host_->Members(cls))
          if (sources_.count(cls) && m.kind == MemberKind::Method && returnsClass(m))
            sources_[m.returnType] = Source{cls, m};
  }

  bool HasSource(const std::string &cls) const { return sources_.count(cls) > 0; }
  std::string SourceName(const std::string &cls) const {
    const Source &s = sources_.at(cls);
    return s.owner + "." + s.member.name;
  }

  // An object of the class the plug-in gives through its source, else a new one; nil when
  // neither can be made (a class no plug-in registered).
  Value Object(const std::string &cls, bool viaPlugin, int depth = 0) {
    if (viaPlugin && HasSource(cls) && depth < 4) {
      const Source &s = sources_.at(cls);
      Value owner, out;
      bool shared = s.member.kind == MemberKind::SharedMethod;
      if (!shared) owner = Object(s.owner, true, depth + 1);
      std::string error;
      if ((shared || !owner.IsNil()) &&
          host_->CallDeclared(s.owner, s.member.kind, s.member.declaration, owner, {}, &out, &error)) {
        host_->TakeException();
        return out;
      }
      return Value();
    }
    return NewObject(cls, depth);
  }

  // A plain value of a declared type, or nil for every reference type with NilObjects.
  Value Plain(const std::string &type, Arguments a, int depth = 0) {
    if (a == Arguments::NilObjects && IsReferenceType(type)) return Value();
    if (type == "Int32") return Value::Int32(1);
    if (type == "UInt32") return Value::UInt32(1);
    if (type == "Int64") return Value::Int64(1);
    if (type == "Single") return Value::Single(1.0f);
    if (type == "Double") return Value::Double(1.0);
    if (type == "Boolean") return Value::Boolean(true);
    if (type == "Color") return Value::Color(0x00FF8000);
    if (type == "Ptr") return Value::Ptr(nullptr);
    if (type == "String") return Value::Str("text");
    if (type == "Variant") return a == Arguments::EveryValue ? EveryValue() : Value::Int32(1);
    if (type == "Dictionary") return a == Arguments::EveryValue ? EveryValue() : host_->NewDictionary();
    if (type == "MemoryBlock") return host_->NewMemoryBlock(64);
    if (type.size() > 2 && type.compare(type.size() - 2, 2, "()") == 0)
      return Array(type.substr(0, type.size() - 2), a);
    Value object = Object(type, true, depth);
    return object.IsNil() ? Object(type, false, depth) : object;
  }

  // A Dictionary with every kind of value and key: numbers of each width, Booleans, strings
  // (the empty one too), a Color (as a value and as a key), a Date, a MemoryBlock, a
  // FolderItem, nil, objects of the sibling plug-in, arrays of every element type, and
  // arrays and Dictionaries nested inside each other.
  Value EveryValue() {
    Value d = host_->NewDictionary();
    Set(d, Value::Str("integer"), Value::Int32(-7));
    Set(d, Value::Str("int64"), Value::Int64(int64_t(1) << 40));
    Set(d, Value::Str("single"), Value::Single(1.5f));
    Set(d, Value::Str("double"), Value::Double(0.1));
    Set(d, Value::Str("true"), Value::Boolean(true));
    Set(d, Value::Str("false"), Value::Boolean(false));
    Set(d, Value::Str("text"), Value::Str("caf\xC3\xA9"));
    Set(d, Value::Str("empty"), Value::Str(""));
    Set(d, Value::Str("colour"), Value::Color(0x00FF8000));
    Set(d, Value::Str("date"), NewDate());
    Set(d, Value::Str("memory"), host_->NewMemoryBlock(16));
    Set(d, Value::Str("folder"), host_->FolderItemForPath("/"));
    Set(d, Value::Str("nil"), Value());
    Set(d, Value::Color(0x000000FF), Value::Str("a Color key"));
    Set(d, Value::Int32(5), Value::Str("an Integer key"));
    Set(d, Value::Double(2.5), Value::Str("a Double key"));
    Set(d, Value::Boolean(true), Value::Str("a Boolean key"));
    Set(d, NewDate(), Value::Str("a Date key"));
    for (const char *cls : {"CGRectQZX", "CGPointQZX", "CGSizeQZX", "CGColorQZX", "CGColorSpaceQZX"})
      if (host_->HasClass(cls)) Set(d, Value::Str(cls), Object(cls, false));
    for (const char *element : {"Int32", "Int64", "Single", "Double", "Boolean", "String", "Color"})
      Set(d, Value::Str(std::string(element) + "()"), Array(element, Arguments::Plain));
    Value inner = host_->NewDictionary();
    Set(inner, Value::Str("colour"), Value::Color(0x00336699));
    Set(inner, Value::Str("date"), NewDate());
    Value list = host_->NewArray(qzx_host::kArrayObject, -1);
    for (Value v : {host_->Box(Value::Color(0x00FFFFFF)), NewDate(), host_->NewMemoryBlock(4), Value(), inner,
                    Array("Int32", Arguments::Plain), host_->Box(Value::Str("boxed"))})
      host_->ArrayAppend(list, v);
    Value nested = host_->NewDictionary();
    Set(nested, Value::Str("inner"), inner);
    Set(nested, Value::Str("list"), list);
    Set(d, Value::Str("nested"), nested);
    Set(d, Value::Str("list"), list);
    return d;
  }

  // What went wrong while values were made ("" when nothing did).
  const std::string &problems() const { return problems_; }

 private:
  void Set(const Value &d, const Value &key, const Value &value) {
    Value k = key;
    std::string error;
    if (!host_->CallAssigns(d, "Value", {&k}, value, &error)) problems_ += "cannot fill the Dictionary: " + error;
  }

  Value NewDate() {
    Value date;
    std::string error;
    host_->New("Date", {}, &date, &error);
    return date;
  }

  // An array of one plain element (object arrays of a declared class hold one such object).
  Value Array(const std::string &element, Arguments a) {
    static const std::map<std::string, qzx_host::ArrayType> kTypes = {
        {"Int32", qzx_host::kArrayInteger}, {"String", qzx_host::kArrayString},   {"Single", qzx_host::kArraySingle},
        {"Double", qzx_host::kArrayDouble}, {"Boolean", qzx_host::kArrayBoolean}, {"Color", qzx_host::kArrayColor},
        {"Int64", qzx_host::kArrayInt64}};
    auto found = kTypes.find(element);
    Value array = found != kTypes.end() ? host_->NewArray(found->second, -1) : host_->NewObjectArray(element, -1);
    host_->ArrayAppend(array, Plain(element, a));
    return array;
  }

  // A new object: the constructor with the most parameters, all of them scalars, with plain
  // values (a rectangle of 1 by 1 rather than an empty one), else New without arguments.
  Value NewObject(const std::string &cls, int depth) {
    const std::vector<MemberInfo> members = host_->Members(cls);
    const MemberInfo *best = nullptr;
    for (const MemberInfo &m : members) {
      if (m.kind != MemberKind::Method || m.name != "Constructor") continue;
      bool scalars = true;
      for (const auto &p : m.params) scalars = scalars && !IsReferenceType(p.type) && !p.byRef;
      if (scalars && (!best || m.params.size() > best->params.size())) best = &m;
    }
    Value out;
    std::string error;
    if (best && depth < 4) {
      std::vector<Value> args;
      for (const auto &p : best->params) args.push_back(Plain(p.type, Arguments::Plain, depth + 1));
      std::vector<Value *> pointers;
      for (Value &v : args) pointers.push_back(&v);
      if (host_->CallDeclared(cls, MemberKind::Method, best->declaration, Value(), pointers, &out, &error)) return out;
    }
    if (!host_->New(cls, {}, &out, &error)) return Value();
    return out;
  }

  qzx_host::Host *host_;
  std::string problems_;
  std::map<std::string, Source> sources_;
};

std::string Describe(const MemberCall &c) {
  std::string what = c.cls + "." + c.member.declaration;
  if (c.action == Action::Read) what += " (read)";
  if (c.action == Action::Write) what += " (written)";
  what += std::string(", ") + ArgumentsName(c.arguments);
  if (!c.Shared()) what += c.viaPlugin ? ", on an object the plug-in gave" : ", on a new object";
  return what;
}

// With the sibling plug-in (true) or without it, where every sibling object is nil.
class MembersTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    ASSERT_EQ(SimLoadDefaultLayout(), 0);
    host_ = std::make_unique<qzx_host::Host>();
    std::string error;
    if (GetParam()) {
      ASSERT_TRUE(host_->LoadPlugin(display_test::PluginsDir() + "/SiblingsQZX.so", &error, true)) << error;
    }
    size_t siblings = host_->Registrations().size();
    ASSERT_TRUE(host_->LoadPlugin(display_test::PluginPath(), &error, true)) << error;
    for (size_t i = siblings; i < host_->Registrations().size(); ++i)
      if (!host_->Registrations()[i].refused) classes_.push_back(host_->Registrations()[i].name);
  }
  void TearDown() override {
    host_.reset();
    qzxtest::ExpectNoMisuse("after the members");
  }

  // Every call of the registry: each member with each set of arguments that differs from the
  // plain one, on each receiver.
  std::vector<MemberCall> Calls(const Bed &bed) {
    std::vector<MemberCall> calls;
    for (const std::string &cls : classes_) {
      std::vector<bool> receivers = {false};
      if (bed.HasSource(cls)) receivers.push_back(true);
      for (const MemberInfo &m : host_->Members(cls)) {
        std::vector<std::pair<Action, Arguments>> uses;
        if (m.kind == MemberKind::Method || m.kind == MemberKind::SharedMethod) {
          bool objects = false, dictionary = false;
          for (const auto &p : m.params) {
            objects = objects || IsReferenceType(p.type);
            dictionary = dictionary || TakesDictionary(p.type);
          }
          uses.push_back({Action::Invoke, Arguments::Plain});
          if (objects) uses.push_back({Action::Invoke, Arguments::NilObjects});
          if (dictionary) uses.push_back({Action::Invoke, Arguments::EveryValue});
        } else if (m.kind == MemberKind::Property || m.kind == MemberKind::SharedProperty) {
          if (m.readable) uses.push_back({Action::Read, Arguments::Plain});
          if (m.writable) uses.push_back({Action::Write, Arguments::Plain});
          if (m.writable && IsReferenceType(m.returnType)) uses.push_back({Action::Write, Arguments::NilObjects});
          if (m.writable && TakesDictionary(m.returnType)) uses.push_back({Action::Write, Arguments::EveryValue});
        }
        for (const auto &use : uses) {
          MemberCall call{cls, m, use.first, use.second, false};
          if (call.Shared()) {
            calls.push_back(call);
            continue;
          }
          for (bool viaPlugin : receivers) {
            call.viaPlugin = viaPlugin;
            calls.push_back(call);
          }
        }
      }
    }
    return calls;
  }

  // Runs one call in this (child) process; "" when it passed, "skipped" when the plug-in gave
  // no receiver, else what went wrong. Each step is written to `progress` first.
  std::string Run(Bed &bed, const MemberCall &c, int progress) {
    auto step = [&](const std::string &text) {
      std::string line = text + "\n";
      ssize_t written = write(progress, line.data(), line.size());
      (void)written;
    };
    long objects = host_->LiveObjects(), strings = host_->LiveStrings();
    std::string problem;
    {
      Value self;
      if (!c.Shared()) {
        step(c.viaPlugin ? "the making of the receiver with " + bed.SourceName(c.cls) : "the making of a new " + c.cls);
        self = bed.Object(c.cls, c.viaPlugin);
        if (self.IsNil()) return c.viaPlugin ? "skipped" : "no new " + c.cls + " could be made";
      }
      step("the making of the arguments");
      std::vector<Value> args;
      for (const auto &p : c.member.params) args.push_back(bed.Plain(p.type, c.arguments));
      Value value = c.action == Action::Write ? bed.Plain(c.member.returnType, c.arguments) : Value();
      std::vector<Value *> pointers;
      for (Value &v : args) pointers.push_back(&v);
      if (!bed.problems().empty()) return bed.problems();
      step("the call itself");
      std::string error;
      Value out;
      bool called = false;
      const std::string &name = c.member.name;
      switch (c.action) {
        case Action::Invoke:
          called = host_->CallDeclared(c.cls, c.member.name == "Constructor" ? MemberKind::Method : c.member.kind,
                                       c.member.declaration, self, pointers, &out, &error);
          break;
        case Action::Read:
          called = c.Shared() ? host_->GetSharedProperty(c.cls, name, &out, &error)
                              : host_->GetProperty(self, name, &out, &error);
          break;
        case Action::Write:
          called = c.Shared() ? host_->SetSharedProperty(c.cls, name, value, &error)
                              : host_->SetProperty(self, name, value, &error);
          break;
      }
      if (!called) problem = "the host could not make the call: " + error;
      host_->TakeException();  // an exception is a result like any other
      step("the release of what the call made");
    }
    host_->TakeException();
    if (SimMisuseCount() > 0) problem += "misuse: " + qzxtest::MisuseSummary();
    if (host_->LiveObjects() != objects || host_->LiveStrings() != strings)
      problem += "host objects " + std::to_string(host_->LiveObjects() - objects) + ", strings " +
                 std::to_string(host_->LiveStrings() - strings) + " left alive";
    return problem;
  }

  std::unique_ptr<qzx_host::Host> host_;
  std::vector<std::string> classes_;
};

// The text a child wrote: its steps, then "result: ..." on its last line.
struct ChildReport {
  std::string lastStep, result;
  bool finished = false;
};

ChildReport ReadReport(int fd) {
  std::string text;
  char buffer[4096];
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
  ChildReport report;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (line.rfind("result: ", 0) == 0) {
      report.result = line.substr(8);
      report.finished = true;
    } else if (!line.empty()) {
      report.lastStep = line;
    }
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return report;
}

TEST_P(MembersTest, EveryMemberOfEveryClassOnThisRelease) {
  ASSERT_EQ(classes_.size(), 5u) << "the plug-in registers five classes";
  Bed bed(host_.get());
  bed.FindSources(classes_);
  EXPECT_TRUE(bed.HasSource("CGDisplayQZX"));
  std::vector<MemberCall> calls = Calls(bed);
  int passed = 0, skipped = 0;
  for (const MemberCall &c : calls) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(pipeFds[0]);
      alarm(60);  // a call that never returns ends as SIGALRM
      std::string result = Run(bed, c, pipeFds[1]);
      for (char &ch : result)
        if (ch == '\n') ch = ' ';
      std::string line = "result: " + result + "\n";
      ssize_t written = write(pipeFds[1], line.data(), line.size());
      (void)written;
      _exit(0);
    }
    close(pipeFds[1]);
    ChildReport report = ReadReport(pipeFds[0]);
    close(pipeFds[0]);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (WIFSIGNALED(status)) {
      ADD_FAILURE() << Describe(c) << ": killed by " << strsignal(WTERMSIG(status)) << " in " << report.lastStep;
    } else if (WIFEXITED(status) && WEXITSTATUS(status) == qzx_host::kNullCallStatus) {
      ADD_FAILURE() << Describe(c) << ": called a function this release lacks (the host's message is above) in "
                    << report.lastStep;
    } else if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !report.finished) {
      ADD_FAILURE() << Describe(c) << ": ended with status " << WEXITSTATUS(status) << " in " << report.lastStep;
    } else if (report.result == "skipped") {
      ++skipped;
    } else if (!report.result.empty()) {
      ADD_FAILURE() << Describe(c) << ": " << report.result;
    } else {
      ++passed;
    }
  }
  std::printf("%d calls passed, %d skipped (no object from the plug-in on %s%s)\n", passed, skipped, SimSystemVersion(),
              GetParam() ? "" : " without the sibling plug-in");
}

INSTANTIATE_TEST_SUITE_P(Siblings, MembersTest, ::testing::Bool(), [](const ::testing::TestParamInfo<bool> &info) {
  return info.param ? "WithSiblings" : "WithoutSiblings";
});

}  // namespace
}  // namespace members_test
