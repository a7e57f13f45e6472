// Interpreter units over the stand-in host: events through a class of the test's own, byref
// arguments, scopes, failures inside handlers, Print formats and error messages.
#include <ApplicationServices/ApplicationServices.h>
#include <gtest/gtest.h>
#include <simulator.h>

#include <pthread.h>

#include <memory>

#include "check.h"
#include "interp.h"
#include "members.h"
#include "misuse.h"
#include "parser.h"

using namespace plughost;

namespace {

// EventSourceQZT: Fire(value) raises Fired(value); Twice(byref n) doubles n; Handle gives 7.
REALevent gEvents[] = {{"Fired(value as Integer)", 0, 0, nullptr}};
// The way back into the host: Fire finds GetEventInstance through it. It is null until SetUp
// assigns it, so no script may call Fire before that.
REALresolver gResolver = nullptr;

// Raises the event from native code. The handler gets self ahead of the value, which is why a
// script's handler takes the sender as its first parameter. Fire itself reports nothing about how
// the handler ended.
void Fire(REALobject self, int32_t value) {
  using GetEvent = void *(*)(REALobject, uint32_t);
  // Found by name and cast to its type. The compiler cannot check such a cast, so GetEvent must
  // match the host's function exactly.
  auto getEvent = reinterpret_cast<GetEvent>(gResolver("GetEventInstance"));
  // Asked for at each call and not kept, so that a handler removed between two calls is no longer
  // reached. The cast passes value as int32_t, which has to agree with the declaration Fired(value
  // as Integer) in gEvents.
  auto handler = reinterpret_cast<void (*)(REALobject, int32_t)>(getEvent(self, gEvents[0].forSystemUse));
  // Null when no handler is attached; the event then goes nowhere, as with src.Fire(100) after
  // RemoveHandler.
  if (handler) handler(self, value);
}

// The byref argument arrives as a pointer to 32-bit storage, and the write through it is the whole
// result: 21 becomes 42 in place.
void Twice(REALobject, int32_t *n) { *n *= 2; }

// A fixed number that Print shows beside the class name for an array's element: EventSourceQZT
// (Handle 7).
int32_t Handle(REALobject) { return 7; }

// Listen: each reconfiguration notification fires Fired(flags), on the delivering thread.
void OnReconfiguration(CGDirectDisplayID, CGDisplayChangeSummaryFlags flags, void *self) {
  // self is the pointer that Listen registered. The flags are cast to the event's signed Integer;
  // the tests send 4, 16 and 64, which the cast leaves as they are.
  Fire(static_cast<REALobject>(self), (int32_t)flags);
}
// Registers a bare pointer, which holds no reference to the object. The registration must
// therefore end before the object does.
void Listen(REALobject self) { CGDisplayRegisterReconfigurationCallback(OnReconfiguration, self); }
// A registration is identified by its function and its pointer together, so both must be those
// that Listen gave. Registrations of other sources stay.
void Unlisten(REALobject self) { CGDisplayRemoveReconfigurationCallback(OnReconfiguration, self); }
// A source that is gone must not be notified: the system would hand the callback a freed object.
void Destructor(REALobject self) { Unlisten(self); }

// The cast to REALproc drops the C++ signature, so the declaration text has to describe it: its
// parameters must match the function's after the leading object, with byref n as Integer standing
// for int32_t *. The member listing shows the methods in the order of this table.
REALmethodDefinition gMethods[] = {
    {reinterpret_cast<REALproc>(Fire), nullptr, "Fire(value as Integer)", 0, 0, nullptr},
    {reinterpret_cast<REALproc>(Twice), nullptr, "Twice(byref n as Integer)", 0, 0, nullptr},
    {reinterpret_cast<REALproc>(Listen), nullptr, "Listen()", 0, 0, nullptr},
    {reinterpret_cast<REALproc>(Unlisten), nullptr, "Unlisten()", 0, 0, nullptr},
    {reinterpret_cast<REALproc>(Handle), nullptr, "Handle() As Integer", 0, 0, nullptr},
};

REALclassDefinition MakeEventSourceClass() {
  // The empty braces zero the structure, so the fields not set below are zero or null.
  REALclassDefinition def{};
  def.version = 12;
  def.name = "EventSourceQZT";
  def.methods = gMethods;
  // Kept equal to the length of gMethods by hand, since the pointer does not carry it. With a
  // smaller count the last methods stay unknown; with a larger one the host would read past the
  // table.
  def.methodCount = 5;
  def.events = gEvents;
  def.eventCount = 1;
  def.mFlags = REALconsoleSafe;
  // Ends the registration together with the object, even when the script has not called Unlisten.
  def.destructor = reinterpret_cast<REALproc>(Destructor);
  return def;
}
// Holds pointers to gMethods and gEvents, so those have to live as long as it does. The tests
// share this one definition, and each fixture registers it with its own Host.
REALclassDefinition gEventSource = MakeEventSourceClass();

// What one script did. The status is 0 when it ran to its end, 1 when an error stopped it on a
// running line, and 2 when the check refused it before its first line.
struct Outcome {
  int status;
  std::string out, err;
};

// The run of the script `label` (what a failure names) gave this status, output and errors.
void ExpectOutcome(const Outcome &o, int status, const std::string &out, const std::string &err,
                   const std::string &label) {
  // The script's error text is added to a wrong status, because it says what stopped the script.
  EXPECT_EQ(o.status, status) << label << o.err;
  EXPECT_EQ(o.out, out) << label;
  EXPECT_EQ(o.err, err) << label;
}

// Each test gets its own Host and a freshly loaded display layout. The scripts run within one test
// share both: Run does not plug a display back in that an earlier script unplugged.
class Interp : public ::testing::Test {
 protected:
  void SetUp() override {
    // The layout comes before the scripts that ask for its displays 69733382, 2587565061 and
    // 41137. An ASSERT that fails in SetUp keeps the test body from running.
    ASSERT_EQ(SimLoadDefaultLayout(), 0);
    host_ = std::make_unique<qzx_host::Host>();
    // Must be set before a script calls Fire, which would otherwise go through a null pointer or
    // through the resolver taken from an earlier test's Host.
    gResolver = host_->Resolver();
    std::string err;
    // The scripts name EventSourceQZT, and the check refuses a class the host does not know, so
    // the registration has to come before the first Run.
    ASSERT_TRUE(host_->RegisterClass(&gEventSource, &err)) << err;
  }

  // Parses, checks and runs one script and gathers what it wrote. Faults of the check are turned
  // into text here; errors of a running line are taken from stderr. Both end up in err in the same
  // form, except that a check fault has its column after the line.
  Outcome Run(const std::string &src) {
    Program program = ParseProgram(src);
    Outcome o;
    // The check covers the whole program. If it finds one fault or more, no interpreter is made,
    // so not even the lines before the fault are executed.
    std::vector<CompileError> errors = CheckProgram(*host_, program);
    if (!errors.empty()) {
      // As plughost reports them: each fault with its line and column, status 2.
      o.status = 2;
      for (const CompileError &e : errors)
        o.err += "t.bas:" + std::to_string(e.line) + ":" + std::to_string(e.column) + ": " + e.message + "\n";
      return o;
    }
    // Starts after the early return above, so a capture once begun is also ended. Google Test
    // allows one capture of a stream at a time and aborts on a second.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    {
      // Has a block of its own so that its destructor runs before the captures are read: anything
      // written there still counts as the script's output.
      Interpreter interp(*host_, program, false);
      // The name given here is the prefix of the run-time messages, the same one that the check
      // faults above are given.
      o.status = interp.Run("t.bas");
    }
    // These two calls also give the streams back. Without them the test's later output would
    // vanish, and the next Run would abort at its capture.
    o.out = testing::internal::GetCapturedStdout();
    o.err = testing::internal::GetCapturedStderr();
    return o;
  }

  // Has to outlive the interpreters that Run makes from it, and is shared by all the scripts of a
  // test.
  std::unique_ptr<qzx_host::Host> host_;
};

const char kSource[] =
    "Dim src As New EventSourceQZT\n"
    "Dim got As Integer = 0\n"
    "Sub OnFired(sender As EventSourceQZT, value As Integer)\n"
    "  Assert sender Is src, \"the sender comes first\"\n"
    "  got = got + value\n"
    "  If value = 13 Then\n"
    "    Dim d As EventSourceQZT\n"
    "    d.Fire(1)\n"
    "  End If\n"
    "  Assert value <> 99, \"ninety-nine\"\n"
    "End Sub\n"
    "AddHandler src.Fired, AddressOf OnFired\n";

}  // namespace

// 5 + 2 = 7: the 100 fired after RemoveHandler must not be added.
TEST_F(Interp, EventsReachTheHandlerUntilRemoved) {
  Outcome o = Run(std::string(kSource) +
                  "src.Fire(5)\n"
                  "src.Fire(2)\n"
                  "RemoveHandler src.Fired, AddressOf OnFired\n"
                  "src.Fire(100)\n"
                  "Print got\n");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "7\n");
}

// The exception starts in the handler, with the native Fire between it and the script's Try. got
// is 13 by then. The later Fire(1) makes it 14, which shows that the handler is still attached and
// that the script goes on normally after the caught failure.
TEST_F(Interp, AnExceptionInAHandlerReachesTheTryAroundTheCall) {
  Outcome o = Run(std::string(kSource) +
                  "Try\n"
                  "  src.Fire(13)\n"
                  "  Print \"not reached\"\n"
                  "Catch e As NilObjectException\n"
                  "  Print \"caught\", got\n"
                  "End Try\n"
                  "src.Fire(1)\n"
                  "Print got\n");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "caught\t13\n14\n");
}

TEST_F(Interp, AFailedAssertInAHandlerStopsTheScriptAtItsLine) {
  Outcome o = Run(std::string(kSource) + "src.Fire(99)\nPrint \"not reached\"\n");
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, "");
  EXPECT_EQ(o.err, "t.bas:10: Assert failed: ninety-nine (called from line 13)\n");
}

TEST_F(Interp, AHandlerRunsOnTheDeliveringThreadAndItsFailureWaitsForTheScript) {
  // The handler recurses on the other thread's stack, which the stack guard measures on its
  // own; a failed Assert there is reported at its line once Notify returns.
  const char *src =
      "Dim src As New EventSourceQZT\n"
      "Dim got As Integer\n"
      "Function Depth(n As Integer) As Integer\n"
      "  If n = 0 Then Return 0\n"
      "  Return 1 + Depth(n - 1)\n"
      "End Function\n"
      "Sub OnFired(sender As EventSourceQZT, value As Integer)\n"
      "  got = got + value + Depth(200) - 200\n"
      "  Assert value <> 64, \"sixty-four\"\n"
      "End Sub\n"
      "AddHandler src.Fired, AddressOf OnFired\n"
      "src.Listen\n"
      "Simulator.Notify(69733382, 4)\n"
      "Simulator.Notify(2587565061, 16)\n"
      "Print got\n"
      "Simulator.Notify(69733382, 64)\n"
      "Print \"not reached\"\n";
  Outcome o = Run(src);
  Run("Dim src As EventSourceQZT\n");  // the source is gone: nothing left to notify
  // o still belongs to the first script; the result of the second Run was dropped.
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(o.out, "20\n");
  EXPECT_EQ(o.err, "t.bas:9: Assert failed: sixty-four (called from line 16)\n");
}

// Threads made while it lives get a stack of `bytes` by default (as std::thread makes them).
struct DefaultThreadStack {
  // The default as it was before, put back by the destructor. The setting belongs to the whole
  // process, so without the restore later tests would start their threads with the changed stack
  // size.
  pthread_attr_t saved;
  explicit DefaultThreadStack(size_t bytes) {
    pthread_getattr_default_np(&saved);
    pthread_attr_t attr;
    // Read a second time and not assigned from saved, so that each attribute object is set up and
    // destroyed on its own. The stack size is then the one attribute that differs.
    pthread_getattr_default_np(&attr);
    pthread_attr_setstacksize(&attr, bytes);
    // Applies to threads started from now on; a thread already running keeps the stack it has.
    pthread_setattr_default_np(&attr);
    // The default was set from a copy of these attributes, so the local object can go.
    pthread_attr_destroy(&attr);
  }
  ~DefaultThreadStack() {
    // The restore has to come first, as saved can no longer be used once it is destroyed.
    pthread_setattr_default_np(&saved);
    pthread_attr_destroy(&saved);
  }
};

TEST_F(Interp, AHandlerRecursionStopsCleanlyOnEitherThread) {
  // Each nested entry on the delivering thread goes on from the stack its first entry began
  // with, so the recursion is stopped with room left to unwind, as on the script's thread.
  // The delivering thread's stack is small here, so that it fills before the call limit.
  const char *handler =
      "Dim src As New EventSourceQZT\n"
      "Sub OnFired(sender As EventSourceQZT, value As Integer)\n"
      "  sender.Fire(value + 1)\n"
      "End Sub\n"
      "AddHandler src.Fired, AddressOf OnFired\n";
  // 524288 bytes. The object must stay in scope for the whole loop, since it is the second script
  // whose handler runs on the delivering thread.
  DefaultThreadStack small(512 * 1024);
  // Two ways into the same recursion: a Fire by the script on its own thread, and a notification
  // on the delivering thread. The handler raises its own event with no end condition, so it stops
  // when the depth guard stops it.
  for (const char *start : {"src.Fire(1)\n", "src.Listen\nSimulator.Notify(69733382, 4)\n"}) {
    Outcome o = Run(std::string(handler) + start + "Print \"not reached\"\n");
    EXPECT_EQ(o.status, 1) << start;
    EXPECT_EQ(o.out, "") << start;
    // Matches part of the message; where the recursion stood when it was stopped is left open.
    EXPECT_NE(o.err.find("nested too deeply"), std::string::npos) << start << o.err;
  }
  Run("Dim src As EventSourceQZT\n");  // the source is gone: nothing left to notify
}

TEST_F(Interp, SimulatorMembersTakeTheirDeclaredArguments) {
  // The refusals name the release loaded.
  const std::string release = SimSystemVersion();
  // The status tells when a mistake is found. CGDisplayBoundz written out is refused by the check
  // at column 27, its opening quote. The same name joined from two strings exists when the line
  // runs and not before, so it fails there, with a line and no column.
  struct Case {
    const char *src;
    int status;
    const char *out;
    std::string err;
  } cases[] = {
      {"Print Simulator.GammaFormula(69733382)\n", 0, "0, 1, 1, 0, 1, 1, 0, 1, 1\n", ""},
      {"Print Simulator.GammaTableSize(69733382), Simulator.GammaTableSize(2587565061)\n", 0, "1024\t256\n", ""},
      {"Dim id As Double = 41137\nPrint Simulator.GammaTableSize(id)\n", 0, "256\n", ""},
      {"Print Simulator.GammaTableSize(5)\n", 1, "",
       "t.bas:1: Simulator.GammaTableSize(displayID As UInt32) As Integer: no display 5\n"},
      {"Print Simulator.CallCount()\n", 2, "",
       "t.bas:1:17: Simulator.CallCount(function As String) As Integer takes 1 argument(s), not 0\n"},
      {"Simulator.MoveMouse(\"a\", 1)\n", 1, "",
       "t.bas:1: uncaught TypeMismatchException: Simulator.MoveMouse(dx As Integer, dy As Integer): argument 1 must be "
       "Integer, not String\n"},
      {"Print Simulator.Frobnicate\n", 2, "", "t.bas:1:17: unknown member Simulator.Frobnicate\n"},
      // A name the call log does not count would read 0 and "" whatever happened: refused, when
      // written out before the first line (a slip, or a function outside the log on every release).
      {"Print Simulator.CallCount(\"CGDisplayBoundz\")\n", 2, "",
       "t.bas:1:27: Simulator.CallCount: CGDisplayBoundz is no system function of " + release +
           " whose calls are counted; did you mean CGDisplayBounds?\n"},
      {"Print Simulator.LastArgs(\"CFRelease\")\n", 2, "",
       "t.bas:1:26: Simulator.LastArgs: CFRelease is no system function of " + release + " whose calls are counted\n"},
      {"Print Simulator.CallCount(\"NoSuchFunction\")\n", 1, "",
       "t.bas:1: Simulator.CallCount(function As String) As Integer: NoSuchFunction is no system function of " +
           release + " whose calls are counted\n"},
      {"Print Simulator.LastArgs(\"CGDisplay\" + \"Boundz\")\n", 1, "",
       "t.bas:1: Simulator.LastArgs(function As String) As String: CGDisplayBoundz is no system function of " +
           release + " whose calls are counted; did you mean CGDisplayBounds?\n"},
      {"Print Simulator.CallCount(\"CGDisplayBounds\"), Simulator.LastArgs(\"CGDisplayRotation\") = \"\"\n", 0,
       "0\tTrue\n", ""},
      // Plug and Unplug of a display already so would announce nothing.
      {"Simulator.Plug(69733382)\n", 1, "",
       "t.bas:1: Simulator.Plug(displayID As UInt32): display 69733382 is already plugged\n"},
      {"Simulator.Unplug(41137)\nSimulator.Unplug(41137)\n", 1, "",
       "t.bas:2: Simulator.Unplug(displayID As UInt32): display 41137 is already unplugged\n"},
      {"Simulator.Unplug(5)\n", 1, "", "t.bas:1: Simulator.Unplug(displayID As UInt32): no display 5\n"},
      // A NUL would cut the function's name short at the C boundary: refused.
      {"Simulator.FailNext(\"CGMainDisplayID\" + Chr(0) + \"x\", 1000)\n", 1, "",
       "t.bas:1: Simulator.FailNext(function As String, code As Integer): the text holds a NUL character at position "
       "16\n"},
  };
  // The cases run in order on one layout: the one that reads the gamma table size of display 41137
  // stands before the one that unplugs it. In the last case CGMainDisplayID has 15 characters, so
  // the NUL after it is at position 16.
  for (const Case &c : cases) ExpectOutcome(Run(c.src), c.status, c.out, c.err, c.src);
}

TEST_F(Interp, AscReadsOneUTF8CharacterAndRefusesMalformedText) {
  struct Case {
    // Raw bytes, placed in the script's string literal as they are. 0xC3 0xA9 gives (0x3 << 6) |
    // 0x29 = 233, and the characters after it do not change the result. The byte 0x80 and the a
    // after it are separate literals because together they would be read as one longer hex escape.
    const char *text;
    int status;
    const char *out;
  } cases[] = {
      {"a", 0, "97\n"},
      {"\xC3\xA9t\xC3\xA9", 0, "233\n"},
      {"\xE2\x82\xAC", 0, "8364\n"},
      {"\xF0\x9F\x98\x80", 0, "128512\n"},
      {"\xFF", 1, ""},  // no UTF-8 lead byte
      {"\x80"
       "a",
       1, ""},                      // a continuation byte first
      {"\xE2\x82", 1, ""},          // cut short
      {"\xE2\x41\x41", 1, ""},      // a lead byte without its continuation
      {"\xC0\x80", 1, ""},          // overlong NUL
      {"\xED\xA0\x80", 1, ""},      // a surrogate
      {"\xF4\x90\x80\x80", 1, ""},  // beyond U+10FFFF
  };
  for (const Case &c : cases) {
    Outcome o = Run(std::string("Print Asc(\"") + c.text + "\")\n");
    EXPECT_EQ(o.status, c.status) << c.text;
    EXPECT_EQ(o.out, c.out) << c.text;
    // The malformed forms share one message, from a wrong lead byte to a surrogate, so it can be
    // written once here and not in the table.
    if (c.status) {
      EXPECT_EQ(o.err, "t.bas:1: Asc: the text does not begin with a valid UTF-8 character\n") << c.text;
    }
  }
}

// An array's code is 4096 plus the code of its element type: 2 for Integer gives 4098 and 8 for
// String gives 4104; Double, Date and an object add 5, 7 and 9. The Variant v holds the Date array
// and reports that array's 4103, not a code of its own.
TEST_F(Interp, ArraysCarryTheHostsElementTypeCode) {
  Outcome o =
      Run("Dim i() As Integer\nDim s() As String\nDim d() As Double\nDim t() As Date\nDim m() As Dictionary\n"
          "Dim v As Variant = t\n"
          "Print VarType(i), VarType(s), VarType(d), VarType(t), VarType(m), VarType(v)\n");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "4098\t4104\t4101\t4103\t4105\t4103\n");
}

// Twice writes through a pointer, and the result has to end up in the script's own storage: n goes
// from 21 to 42. With a(1) the element itself must change, 5 to 10, while its neighbour a(0) keeps
// the 4.
TEST_F(Interp, HostByrefWritesLandInVariablesAndElements) {
  Outcome o =
      Run("Dim src As New EventSourceQZT\n"
          "Dim n As Integer = 21\n"
          "src.Twice(n)\n"
          "Dim a() As Integer\n"
          "a.Append(4)\n"
          "a.Append(5)\n"
          "src.Twice(a(1))\n"
          "Print n, a(0), a(1)\n");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "42\t4\t10\n");
}

TEST_F(Interp, ScriptByrefNeedsAVariableOfTheSameType) {
  const char *sub = "Sub Bump(byref n As Integer)\n  n = n + 1\nEnd Sub\n";
  // An argument that is no variable can be seen in the text, so the check refuses it with status
  // 2. A Double variable given for an Integer byref gets past the check and is refused when the
  // line runs, with status 1, and is not converted. A Variant that holds an Integer is taken and
  // written back: 3 becomes 6.
  struct Case {
    const char *body;
    int status;
    const char *out, *err;
  } cases[] = {
      {"Dim k As Integer = 1\nBump(k)\nBump k\nPrint k\n", 0, "3\n", ""},
      {"Dim a() As Integer\na.Append(1)\nBump(a(0))\nPrint a(0)\n", 0, "2\n", ""},
      // A value that is no variable (a literal, a sum, a result) has nowhere to take the write:
      // refused before the first line.
      {"Bump(1 + 2)\n", 2, "", "t.bas:4:6: the argument for byref n must be a variable or an array element\n"},
      {"Bump 7\nBump(Len(\"ab\"))\n", 2, "",
       "t.bas:4:6: the argument for byref n must be a variable or an array element\n"
       "t.bas:5:6: the argument for byref n must be a variable or an array element\n"},
      {"Dim d As Double\nBump(d)\n", 1, "", "t.bas:5: the variable for byref n must be Integer\n"},
      {"Dim a() As Double\na.Append(1)\nBump(a(0))\n", 1, "", "t.bas:6: the variable for byref n must be Integer\n"},
      // A host byref parameter takes the same: a variable or an element, of its type.
      {"Dim src As New EventSourceQZT\nsrc.Twice(4)\n", 2, "",
       "t.bas:5:11: the argument for byref n of Twice must be a variable or an array element\n"},
      // Through a Variant the member is found when the line runs, and so is the mistake.
      {"Dim v As Variant = New EventSourceQZT\nv.Twice(4)\n", 1, "",
       "t.bas:5: the argument for byref n of Twice must be a variable or an array element\n"},
      {"Dim src As New EventSourceQZT\nDim s As String\nsrc.Twice(s)\n", 2, "",
       "t.bas:6:5: no overload of Twice takes (String); declared: Twice(byref n as Integer)\n"},
      {"Dim src As New EventSourceQZT\nDim s As Variant = \"a\"\nDim d As Double\nsrc.Twice(d)\n", 1, "",
       "t.bas:7: the argument for byref n of Twice must be a variable of type Int32, not Double\n"},
      {"Dim src As New EventSourceQZT\nDim v As Variant = 3\nsrc.Twice(v)\nPrint v\n", 0, "6\n", ""},
  };
  // The label is the body alone, as the Sub in front of it is the same for all cases.
  for (const Case &c : cases) ExpectOutcome(Run(std::string(sub) + c.body), c.status, c.out, c.err, c.body);
}

TEST_F(Interp, BlockVariablesEndWithTheirBlockAndAreReleased) {
  Outcome o =
      Run("Dim before As Integer = Simulator.LiveHostObjects\n"
          "If True Then\n"
          "  Dim inner As New Dictionary\n"
          "  Assert Simulator.LiveHostObjects = before + 1\n"
          "End If\n"
          "Assert Simulator.LiveHostObjects = before\n"
          "Print inner\n");
  EXPECT_EQ(o.status, 2);
  EXPECT_EQ(o.err, "t.bas:7:7: unknown name inner\n");
}

// A comma in Print puts a tab between two values. The Single prints as 0.1, the shortest text for
// its own precision, and not as the 0.10000000149011612 it becomes when widened to a Double. The
// UInt32 prints as 4294967295 and not as -1, and a color prints in the form of its literal.
TEST_F(Interp, PrintFormats) {
  Outcome o =
      Run("Dim s As Single = 0.1\n"
          "Dim u As UInt32 = 4294967295\n"
          "Dim v As Variant = 2.5\n"
          "Print 1, -5, 2.2, 0.5, 1e20, 1.5e-7, s, u, True, False, Nil, \"text\", New Dictionary, v, &c0A0B0C\n");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out,
            "1\t-5\t2.2\t0.5\t1e+20\t1.5e-07\t0.1\t4294967295\tTrue\tFalse\tNil\ttext\tDictionary\t2.5\t&c0A0B0C\n");
}

TEST_F(Interp, ErrorsNameTheScriptLineAndTheExceptionClass) {
  // Several inputs sit on an edge. The index 4294967296 is 2^32 and would become 0, a valid
  // element, if it were cut to 32 bits. 55296 is 0xD800, the first surrogate. /tmp has 4 bytes, so
  // the NUL is byte 5. The Dictionary finds Width under the key width, so the error names Height.
  struct Case {
    const char *src;
    const char *err;
  } cases[] = {
      {"Sub S()\n  Dim a() As Integer\n  Print a(0)\nEnd Sub\nS\n",
       "t.bas:3: uncaught OutOfBoundsException: index 0 is outside the array (UBound -1) (called from line 5)\n"},
      // Each call the error left is named, innermost first; a caught and rethrown exception too.
      {"Function F(n As Integer) As Integer\n  Assert n > 0, \"zero\"\n  Return F(n - 1)\nEnd Function\n"
       "Sub S()\n  Try\n    Call F(2)\n  Catch e As NilObjectException\n  End Try\nEnd Sub\nS\n",
       "t.bas:2: Assert failed: zero (called from line 3, from line 3, from line 7, from line 11)\n"},
      {"Sub S()\n  Try\n    Dim a() As Integer\n    Print a(1)\n  Catch e As NilObjectException\n  End Try\nEnd "
       "Sub\nS\n",
       "t.bas:4: uncaught OutOfBoundsException: index 1 is outside the array (UBound -1) (called from line 8)\n"},
      // A Variant receiver's call is chosen when the line runs: the declarations are shown then.
      {"Dim src As Variant = New EventSourceQZT\nsrc.Fire(\"a\")\n",
       "t.bas:2: no overload of Fire takes (String); declared: Fire(value as Integer)\n"},
      {"Dim x As Integer\nx = \"a\" + 1\n",
       "t.bas:2: uncaught TypeMismatchException: cannot apply + to String and Integer (Str(number) gives its text)\n"},
      {"Print True - 1\n", "t.bas:1: uncaught TypeMismatchException: cannot apply - to Boolean and Integer\n"},
      // A mismatch names the variable or parameter that refused the value.
      {"Dim v As Variant = \"x\"\nDim i As Integer = v\n",
       "t.bas:2: uncaught TypeMismatchException: expected Integer but got String for variable i\n"},
      {"Dim d As Dictionary\nDim v As Variant = New EventSourceQZT\nd = v\n",
       "t.bas:3: uncaught TypeMismatchException: expected Dictionary but got EventSourceQZT for variable d\n"},
      {"Sub S(n As Integer)\nEnd Sub\nDim v As Variant = True\nS(v)\n",
       "t.bas:4: uncaught TypeMismatchException: expected Integer but got Boolean for parameter n of S\n"},
      {"Function F() As Boolean\n  Return 3\nEnd Function\nPrint F\n",
       "t.bas:2: uncaught TypeMismatchException: expected Boolean but got Integer for the result of F (called from "
       "line 4)\n"},
      {"Dim v As Variant = 3\nPrint v.Foo\n", "t.bas:2: a Variant holding Integer has no member Foo\n"},
      {"Dim d As New Dictionary\nd.Count = 3\n",
       "t.bas:2: cannot assign Integer to Dictionary.Count (property Count is read-only); declared: Count As "
       "Integer\n"},
      {"Dim e As EventSourceQZT\ne.Fire(1)\n",
       "t.bas:2: uncaught NilObjectException: the object is Nil (accessing Fire)\n"},
      {"Print Len(3)\n", "t.bas:1: uncaught TypeMismatchException: Len needs a String, not Integer\n"},
      // The Dictionary names the key it did not find.
      {"Dim d As New Dictionary\nd.Value(\"width\") = 1\nPrint d.Value(\"Width\"), d.Value(\"Height\")\n",
       "t.bas:3: uncaught KeyNotFoundException: key not found: \"Height\"\n"},
      {"Dim d As New Dictionary\nd.Remove(2.5)\n", "t.bas:2: uncaught KeyNotFoundException: key not found: 2.5\n"},
      {"Dim v As Variant = New EventSourceQZT\nAddHandler v.Nothing, AddressOf H\nSub H(s As EventSourceQZT, v As "
       "Integer)\nEnd Sub\n",
       "t.bas:2: uncaught RuntimeException: EventSourceQZT has no event Nothing\n"},
      {"Dim a() As Integer\na.Append(7)\nPrint a(4294967296)\n",
       "t.bas:3: uncaught OutOfBoundsException: index 4294967296 is outside the array (UBound 0)\n"},
      {"Dim a() As Integer\na.Append(7)\na(-4294967296) = 1\n",
       "t.bas:3: uncaught OutOfBoundsException: index -4294967296 is outside the array (UBound 0)\n"},
      {"Print Chr(55296)\n", "t.bas:1: uncaught OutOfBoundsException: Chr of 55296 is no Unicode character\n"},
      // A Catch that does not match passes the exception on from the line that raised it.
      {"Try\n  Dim a() As Integer\n  Print a(1)\nCatch e As NilObjectException\nEnd Try\n",
       "t.bas:3: uncaught OutOfBoundsException: index 1 is outside the array (UBound -1)\n"},
      // The host's global functions take text as C strings: a NUL inside is refused.
      {"Dim f As FolderItem = GetFolderItem(\"/tmp\" + Chr(0) + \"/etc\")\n",
       "t.bas:1: GetFolderItem: argument 1 holds a NUL character at byte 5\n"},
  };
  for (const Case &c : cases) {
    Outcome o = Run(c.src);
    // The status is part of the test: these scripts pass the check and fail when the line runs,
    // even where the mistake looks visible in the text.
    EXPECT_EQ(o.status, 1) << c.src;
    EXPECT_EQ(o.err, c.err) << c.src;
  }
}

// Columns count from 1 and point at the part that is wrong. In src.Fire("a") that is the member's
// name at column 5, and for a handler that does not fit it is the name after AddressOf.
TEST_F(Interp, MistakesStopTheScriptBeforeItsFirstLine) {
  struct Case {
    const char *src;
    const char *err;
  } cases[] = {
      // A call that no overload takes shows the declarations; a constructor is named by its class.
      {"Dim src As New EventSourceQZT\nsrc.Fire(\"a\")\n",
       "t.bas:2:5: no overload of Fire takes (String); declared: Fire(value as Integer)\n"},
      {"Dim d As New Dictionary(3)\n", "t.bas:1:14: New Dictionary takes no arguments\n"},
      {"Dim d As New Dictionary\nPrint d.Value(1, 2)\n",
       "t.bas:2:9: no overload of Value takes (Integer, Integer); declared: Value(key As Variant, Assigns _value As "
       "Variant); Value(key As Variant) As Variant\n"},
      {"y = 1\n", "t.bas:1:1: unknown variable y (declare it with Dim)\n"},
      {"Dim x As Integer\nDim x As Integer\n", "t.bas:2:5: x is already declared\n"},
      {"Print Len(1, 2)\n", "t.bas:1:7: Len(s As String) As Integer takes 1 argument(s), not 2\n"},
      {"Function Twice(n As Integer, byref out() As String) As Integer\nEnd Function\nPrint Twice(1)\n",
       "t.bas:3:7: Twice takes 2 argument(s), not 1; declared at line 1: Function Twice(n As Integer, byref out As "
       "String()) As Integer\n"},
      {"Dim x As Integer\nDim r As NoSuchClassQZT\n", "t.bas:2:10: unknown class NoSuchClassQZT\n"},
      {"Sub S(p As NoSuchClassQZT)\nEnd Sub\nS(Nil)\n", "t.bas:1:12: unknown class NoSuchClassQZT\n"},
      {"Dim s As Simulator\n", "t.bas:1:10: unknown class Simulator\n"},
      {"Sub H(v As Integer)\nEnd Sub\nDim src As New EventSourceQZT\nAddHandler src.Fired, AddressOf H\n",
       "t.bas:4:33: H cannot handle EventSourceQZT.Fired: a handler takes 2 parameter(s), the sender first; H takes "
       "1\n"},
      // Every fault is shown, in the order of the lines.
      {"Dim src As New EventSourceQZT\nAddHandler src.Nothing, AddressOf Nope\n",
       "t.bas:2:16: EventSourceQZT has no event Nothing\nt.bas:2:35: no Sub named Nope\n"},
      {"Sub S()\n  Print nope\nEnd Sub\nPrint 1\nPrint alsoNot\n",
       "t.bas:2:9: unknown name nope\nt.bas:5:7: unknown name alsoNot\n"},
      // Branches that never run are compiled too.
      {"If False Then Foo(1)\n", "t.bas:1:15: unknown function Foo\n"},
      {"While False\n  Dim d As CGDisplayQZT\nWend\n", "t.bas:2:12: unknown class CGDisplayQZT\n"},
      {"Sub Never()\n  Dim src As New EventSourceQZT\n  src.Fire(1, 2)\nEnd Sub\n",
       "t.bas:3:7: no overload of Fire takes (Integer, Integer); declared: Fire(value as Integer)\n"},
      // A member of a value of a known class, however it was reached.
      {"Dim l() As EventSourceQZT\nl.Append(New EventSourceQZT)\nl(0).Fyre(1)\n",
       "t.bas:3:6: unknown member EventSourceQZT.Fyre; did you mean Fire?\n"},
      {"Function Make() As EventSourceQZT\n  Return New EventSourceQZT\nEnd Function\nMake.Listen(3)\n",
       "t.bas:4:6: no overload of Listen takes (Integer); declared: Listen()\n"},
      {"Dim s As String\nPrint s.Length\n", "t.bas:2:9: String has no member Length\n"},
      {"Dim a() As Integer\na.Add(1)\n",
       "t.bas:2:3: Integer() has no member Add; an array has Append, Insert, UBound and Count, its elements the "
       "members of their class\n"},
      {"Sub S()\nEnd Sub\nDim x As Integer = S\n", "t.bas:3:20: S is a Sub and gives no value\n"},
      {"Sub S(n As Integer, d As Dictionary)\nEnd Sub\nS(\"a\", New Dictionary)\nS(1, New EventSourceQZT)\n",
       "t.bas:3:1: S: argument 1 is String, which parameter n As Integer does not take\n"
       "t.bas:4:1: S: argument 2 is EventSourceQZT, which parameter d As Dictionary does not take\n"},
      {"Sub S()\n  Return 1\nEnd Sub\n", "t.bas:2:3: a Sub returns no value\n"},
      {"Print Dictionary\n", "t.bas:1:7: the class Dictionary is not a value\n"},
      {"Try\nCatch e As NoSuchExceptionQZT\nEnd Try\n", "t.bas:2:12: unknown exception class NoSuchExceptionQZT\n"},
      {"Print 1 IsA Dictonary\n", "t.bas:1:9: unknown class Dictonary; did you mean Dictionary?\n"},
      {"Dim r As New Nope(zzz)\nDim i As New Integer\n",
       "t.bas:1:14: unknown class Nope\nt.bas:1:19: unknown name zzz\nt.bas:2:14: New needs a class, not Integer\n"},
  };
  // The empty output matters too: one script prints 1 before its last mistake, and that 1 must not
  // appear.
  for (const Case &c : cases) ExpectOutcome(Run(c.src), 2, "", c.err, c.src);
}

// A handler takes the sender (of the event's class or one above it), then each event parameter
// in its own type or as a Variant; a number has no place in an object variable.
TEST_F(Interp, HandlersAndObjectVariablesTakeOnlyWhatFits) {
  const char *add = "Dim src As New EventSourceQZT\nAddHandler src.Fired, AddressOf H\n";
  struct Case {
    const char *src;
    int status;
    const char *out, *err;
  } cases[] = {
      {"Sub H(s As EventSourceQZT, v As String)\nEnd Sub\n", 2, "",
       "t.bas:2:33: H cannot handle EventSourceQZT.Fired: the event hands over value As Int32, which v As String "
       "does not take\n"},
      {"Sub H(s As EventSourceQZT, v As Integer())\nEnd Sub\n", 2, "",
       "t.bas:2:33: H cannot handle EventSourceQZT.Fired: the event hands over value As Int32, which v As "
       "Integer() does not take\n"},
      {"Sub H(s As Dictionary, v As Integer)\nEnd Sub\n", 2, "",
       "t.bas:2:33: H cannot handle EventSourceQZT.Fired: the sender is EventSourceQZT, which s As Dictionary does "
       "not take\n"},
      {"Sub H(s As Object, v As Int32)\n  Print v + 1\nEnd Sub\nsrc.Fire(4)\n", 0, "5\n", ""},
      {"Sub H(s As Variant, v As Variant)\n  Print v\nEnd Sub\nsrc.Fire(6)\n", 0, "6\n", ""},
  };
  // In the cases that run, the value reaches the handler unchanged: 4 prints as 5 after v + 1, and
  // the Variant parameter prints 6.
  for (const Case &c : cases) ExpectOutcome(Run(std::string(add) + c.src), c.status, c.out, c.err, c.src);
  // These run without the prefix, so their lines count from 1. In the last one o is declared as
  // Object, which may hold a Dictionary: d = o passes the check, and the value is found to fit
  // when the line runs.
  const Case objects[] = {
      {"Dim d As Dictionary = 5\n", 2, "",
       "t.bas:1:23: type mismatch: expected Dictionary but got Integer for variable d\n"},
      {"Dim d As Dictionary\nd = \"x\" + \"y\"\nDim o As Object = 1.5\n", 2, "",
       "t.bas:2:5: type mismatch: expected Dictionary but got String for variable d\n"
       "t.bas:3:19: type mismatch: expected Object but got Double for variable o\n"},
      {"Dim l() As Dictionary\nl.Append(New Dictionary)\nl(0) = True\n", 2, "",
       "t.bas:3:8: type mismatch: expected Dictionary but got Boolean for an element of l\n"},
      {"Function F() As Dictionary\n  Return 3\nEnd Function\n", 2, "",
       "t.bas:2:10: type mismatch: expected Dictionary but got Integer for the result of F\n"},
      {"Dim d As Dictionary = Nil\nDim o As Object = New Dictionary\nd = o\nPrint d = Nil\n", 0, "False\n", ""},
  };
  for (const Case &c : objects) ExpectOutcome(Run(c.src), c.status, c.out, c.err, c.src);
  // Through a Variant the event is found when the line runs, with the same checks and hints.
  const struct {
    const char *src, *err;
  } late[] = {
      {"Dim v As Variant = New EventSourceQZT\nAddHandler v.Fired, AddressOf H\nSub H(s As EventSourceQZT, v As "
       "String)\nEnd Sub\n",
       "t.bas:2: H cannot handle EventSourceQZT.Fired: the event hands over value As Int32, which v As String does "
       "not take\n"},
      {"Dim v As Variant = New EventSourceQZT\nAddHandler v.Fird, AddressOf H\nSub H(s As EventSourceQZT, v As "
       "Integer)\nEnd Sub\n",
       "t.bas:2: uncaught RuntimeException: EventSourceQZT has no event Fird; did you mean Fired?\n"},
  };
  // A Variant hides the class from the check, so mistakes in the handler or the event's name come
  // out with status 1 and a line without a column.
  for (const auto &c : late) {
    Outcome o = Run(c.src);
    EXPECT_EQ(o.status, 1) << c.src;
    EXPECT_EQ(o.err, c.err) << c.src;
  }
}

TEST_F(Interp, AnUnknownNameSuggestsTheNearestDeclaredOne) {
  // Swapped letters (Fier, totla) and a letter left out (totl, Dictonary) still lead to the
  // intended name. EventSource lacks three letters of EventSourceQZT but is wholly contained in
  // it, which is enough. ac is one letter away from ab, yet at that length no suggestion is made.
  struct Case {
    const char *src;
    const char *err;
  } cases[] = {
      {"Dim src As New EventSourceQZT\nsrc.Fier(1)\n",
       "t.bas:2:5: unknown member EventSourceQZT.Fier; did you mean Fire?\n"},
      {"Dim d As New Dictionary\nd.Valeu(1) = 2\n",
       "t.bas:2:3: unknown member Dictionary.Valeu; did you mean Value?\n"},
      {"Dim total As Integer\nPrint totla\n", "t.bas:2:7: unknown name totla; did you mean total?\n"},
      {"Dim total As Integer\ntotl = 1\n",
       "t.bas:2:1: unknown variable totl (declare it with Dim); did you mean total?\n"},
      {"Function Twice(n As Integer) As Integer\n  Return n * 2\nEnd Function\nPrint Twcie(1)\n",
       "t.bas:4:7: unknown function Twcie; did you mean Twice?\n"},
      {"Dim d As Dictonary\n", "t.bas:1:10: unknown class Dictonary; did you mean Dictionary?\n"},
      {"Print Simulator.LiveHostObject\n",
       "t.bas:1:17: unknown member Simulator.LiveHostObject; did you mean LiveHostObjects?\n"},
      // A part of the name is enough when one name holds it; the fewest edits win.
      {"Dim src As New EventSourceQZT\nAddHandler src.Fire, AddressOf H\nSub H(s As EventSourceQZT, v As Integer)\nEnd "
       "Sub\n",
       "t.bas:2:16: EventSourceQZT has no event Fire; did you mean Fired?\n"},
      {"Dim e As EventSource\n", "t.bas:1:10: unknown class EventSource; did you mean EventSourceQZT?\n"},
      // Nothing close, or a name too short to guess from: no suggestion.
      {"Dim src As New EventSourceQZT\nsrc.Explode\n", "t.bas:2:5: unknown member EventSourceQZT.Explode\n"},
      {"Dim ab As Integer\nPrint ac\n", "t.bas:2:7: unknown name ac\n"},
  };
  for (const Case &c : cases) {
    Outcome o = Run(c.src);
    EXPECT_EQ(o.status, 2) << c.src;
    // The whole message is compared, so a suggestion that is missing, or one given where none
    // belongs, fails the case.
    EXPECT_EQ(o.err, c.err) << c.src;
  }
}

// long has 25 elements, 0 to 12, of which the first 20 are shown, up to 9.5; the type and the
// UBound after the dots tell how much was cut. Strings stand in quotes inside the brackets, so "a,
// b" reads as one element and the empty string stays visible.
TEST_F(Interp, PrintShowsAnArraysElements) {
  Outcome o =
      Run("Dim none() As Integer\nDim s() As String\ns.Append(\"a, b\")\ns.Append(\"\")\n"
          "Dim m() As Dictionary\nm.Append(New Dictionary)\nm.Append(Nil)\n"
          "Dim long() As Double\nFor i As Integer = 0 To 24\n  long.Append(i / 2)\nNext\n"
          "Dim e() As EventSourceQZT\ne.Append(New EventSourceQZT)\n"
          "Dim v() As Variant\nv.Append(5)\nv.Append(\"five\")\nv.Append(e(0))\n"
          "Print none\nPrint s\nPrint m\nPrint e\nPrint v\nPrint long\n");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(
      o.out,
      "[]\n[\"a, b\", \"\"]\n[Dictionary, Nil]\n[EventSourceQZT (Handle 7)]\n"
      "[5, \"five\", EventSourceQZT (Handle 7)]\n"
      "[0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4, 4.5, 5, 5.5, 6, 6.5, 7, 7.5, 8, 8.5, 9, 9.5, ...] (Double(), UBound 24)\n");
}

TEST_F(Interp, AChainOfOperatorsRunsLeftToRight) {
  // 501 terms and 100000: a chain is a loop, not nesting; And and Or still stop early.
  for (int terms : {501, 100000}) {
    // The first term is written here, so the loop adds terms - 1 more and the sum equals terms. An
    // evaluation that went one call deeper for each operator would need 100000 nested calls for
    // the longer chain.
    std::string sum = "Print 1";
    for (int i = 1; i < terms; ++i) sum += " + 1";
    Outcome o = Run(sum + "\n");
    EXPECT_EQ(o.status, 0) << terms << o.err;
    EXPECT_EQ(o.out, std::to_string(terms) + "\n");
  }
  // 10 - 2 - 3 * 2 - 1 is 8 - 6 - 1 = 1, with the product taken first. The array is empty, so a(7)
  // would raise an exception if it were evaluated; the plain False shows that And stopped before
  // it.
  Outcome o =
      Run("Dim a() As Integer\nPrint 10 - 2 - 3 * 2 - 1, 2 = 2 And 3 = 3 Or UBound(a) = 5, False And a(7) = 1\n");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "1\tTrue\tFalse\n");
}

TEST_F(Interp, PowerAndTheNumberBuiltinsGiveDoubles) {
  // 2 ^ 3 ^ 2 is 8 ^ 2 = 64, where grouping from the right would give 512. Adding one half to
  // 0.49999999999999994 and cutting off the fraction gives 1 in doubles, so Round cannot work that
  // way and still reach 0. Val of &b102 stops at the 2 and reads binary 10, and &hFFFFFFFF stays
  // 4294967295 because the result is a Double.
  struct Case {
    const char *expr, *out;
  } cases[] = {
      // ^ binds above unary minus and runs left to right; its exponent may carry a sign.
      {"2 ^ 10, VarType(2 ^ 2), -2 ^ 2, 2 ^ -1, 2 ^ 3 ^ 2, 2 * 3 ^ 2, (-8) ^ (1 / 3)", "1024\t5\t-4\t0.5\t64\t18\tNaN"},
      {"Sqrt(16), VarType(Sqrt(16)), Sqrt(2), Sqrt(-1)", "4\t5\t1.4142135623730951\tNaN"},
      // Halves go away from zero; the largest double below one half stays below it.
      {"Round(2.5), Round(-2.5), Round(0.49999999999999994), VarType(Round(7))", "3\t-3\t0\t5"},
      // Val reads the leading number and stops at what is no part of it; a prefix counts only at the start.
      {"Val(\"12abc\"), Val(\"  -3.5e2x\"), Val(\".5\"), Val(\"1e\"), Val(\"1e+\"), Val(\"-\"), Val(\"\"), "
       "Val(\"abc\")",
       "12\t-350\t0.5\t1\t1\t0\t0\t0"},
      {"Val(\"&hFF\"), Val(\"&HfFx\"), Val(\"&b102\"), Val(\"&o17\"), Val(\" &hFF\"), Val(\"&hFFFFFFFF\"), "
       "VarType(Val(\"1\"))",
       "255\t255\t2\t15\t0\t4294967295\t5"},
  };
  for (const Case &c : cases) {
    Outcome o = Run(std::string("Dim v As Variant = 2\nPrint ") + c.expr + "\n");
    EXPECT_EQ(o.status, 0) << c.expr << o.err;
    EXPECT_EQ(o.out, std::string(c.out) + "\n") << c.expr;
  }
  // The moments are mixed here: Round(1, 2) is refused by the check, with a column, and the others
  // when their line runs. So the loop compares the message and not the status.
  const struct {
    const char *src, *err;
  } refused[] = {
      {"Print \"a\" ^ 2\n", "t.bas:1: uncaught TypeMismatchException: cannot apply ^ to String and Integer\n"},
      {"Print Sqrt(\"4\")\n", "t.bas:1: uncaught TypeMismatchException: Sqrt needs a number, not String\n"},
      {"Print Val(4)\n", "t.bas:1: uncaught TypeMismatchException: Val needs a String, not Integer\n"},
      {"Print Round(1, 2)\n", "t.bas:1:7: Round(number) As Double takes 1 argument(s), not 2\n"},
      {"Dim s As String = Sqrt(4)\n",
       "t.bas:1: uncaught TypeMismatchException: expected String but got Double for variable s\n"},
  };
  for (const auto &c : refused) {
    Outcome o = Run(c.src);
    EXPECT_EQ(o.err, c.err) << c.src;
  }
}

// The text is h, Chr(233), l, l, o and Chr(128512): six characters, which take 1 + 2 + 3 + 4 = 10
// bytes in UTF-8. A Variant that holds the text gives the same length as the String.
TEST_F(Interp, LenCountsCharactersAndLenBBytes) {
  Outcome o =
      Run("Dim s As String = \"h\" + Chr(233) + \"llo\" + Chr(128512)\n"
          "Dim v As Variant = s\n"
          "Print Len(s), LenB(s), Len(v), LenB(\"\"), Len(\"\")\n");
  EXPECT_EQ(o.status, 0) << o.err;
  EXPECT_EQ(o.out, "6\t10\t6\t0\t0\n");
}

TEST_F(Interp, AVariantArrayTakesAnyValueBoxed) {
  // An element keeps the type of its own value. In the first case 5 is replaced by "text", 2.5 is
  // inserted before it and Nil is appended, which leaves three kinds in one array. In the second
  // VarType reads 11 for the Boolean and 9 for the object.
  struct Case {
    const char *src;
    int status;
    const char *out;
  } cases[] = {
      {"Dim v() As Variant\nv.Append(5)\nv(0) = \"text\"\nv.Insert(0, 2.5)\nv.Append(Nil)\nPrint v, UBound(v)\n", 0,
       "[2.5, \"text\", Nil]\t2\n"},
      {"Dim v() As Variant\nv.Append(True)\nDim d As New Dictionary\nv.Append(d)\nFor Each x As Variant In v\n"
       "  Print VarType(x)\nNext\n",
       0, "11\n9\n"},
      // An element passed byref is written back boxed.
      {"Sub Bump(byref n As Variant)\n  n = n + 1\nEnd Sub\nDim v() As Variant\nv.Append(1)\nBump(v(0))\nPrint v\n", 0,
       "[2]\n"},
      // An array of a class still takes only that class.
      {"Dim l() As Dictionary\nl.Append(5)\n", 1, ""},
  };
  for (const Case &c : cases) {
    Outcome o = Run(c.src);
    EXPECT_EQ(o.status, c.status) << c.src << o.err;
    EXPECT_EQ(o.out, c.out) << c.src;
  }
}

TEST_F(Interp, MemberListingsGroupTheDeclarationsAsRegistered) {
  std::string text;
  // Asked for in lower case and answered in the registered spelling, so the lookup of a class
  // ignores case.
  ASSERT_TRUE(MemberListing(*host_, "eventsourceqzt", &text));
  // The whole listing is compared, so a method added to gMethods has to be added here as well, at
  // the same place in the order.
  EXPECT_EQ(text,
            "EventSourceQZT\n"
            "  methods\n"
            "    Fire(value as Integer)\n"
            "    Twice(byref n as Integer)\n"
            "    Listen()\n"
            "    Unlisten()\n"
            "    Handle() As Integer\n"
            "  events\n"
            "    Fired(value as Integer)\n");
  ASSERT_TRUE(MemberListing(*host_, "Dictionary", &text));
  // The text searched for runs from one heading to the next, so it holds only if Count is the sole
  // property and the properties stand directly before the methods.
  EXPECT_NE(text.find("  properties\n    Count As Integer    (read-only)\n  methods\n"), std::string::npos) << text;
  // A getter and its setter function share one declaration; the setter is listed assigning.
  ASSERT_TRUE(MemberListing(*host_, "MemoryBlock", &text));
  EXPECT_NE(text.find("    Byte(offset As Integer) As Integer\n    Byte(offset As Integer, Assigns value As Int32)\n"),
            std::string::npos)
      << text;
  // An unknown class is reported by the result; what text holds afterwards is left open.
  EXPECT_FALSE(MemberListing(*host_, "NoSuchClassQZT", &text));
  std::string classes = ClassListing(*host_);
  EXPECT_NE(classes.find("host classes:\n"), std::string::npos) << classes;
  EXPECT_NE(classes.find("  Dictionary\n"), std::string::npos) << classes;
  // The test's own class has to appear in the list beside the built-in ones, which shows that the
  // listing is made from what this Host has registered.
  EXPECT_NE(classes.find("  EventSourceQZT\n"), std::string::npos) << classes;
}

TEST_F(Interp, DeepRecursionStopsBeforeTheStackOverflows) {
  // Few calls, but each one deep in blocks and expressions: the stack fills before the call
  // count limit is reached.
  std::string src = "Function F(n As Integer) As Integer\n";
  // Opens 90 nested Try blocks around a single Return. The loop that writes the Catch clauses must
  // run as many times, or the blocks would not close.
  for (int i = 0; i < 90; ++i) src += "Try\n";
  std::string sum;
  // Wraps the recursive call in 200 brackets, each closed by the loop below. F(n + 1) has no end
  // condition, so the recursion runs until the guard stops it, and each call adds the depth of its
  // blocks and its expression.
  for (int i = 0; i < 200; ++i) sum += "(1 + ";
  sum += "F(n + 1)";
  for (int i = 0; i < 200; ++i) sum += ")";
  src += "Return " + sum + "\n";
  for (int i = 0; i < 90; ++i) src += "Catch e As NilObjectException\nEnd Try\n";
  src += "End Function\nPrint F(0)\n";
  Outcome o = Run(src);
  // The 90 Catch clauses name NilObjectException and must let this error through to the top. A
  // status of 1 also means that the run ended in an ordinary way and did not crash the test
  // process.
  EXPECT_EQ(o.status, 1);
  EXPECT_NE(o.err.find("nested too deeply"), std::string::npos) << o.err;
}

TEST(Misuse, ARunFailsNamingTheFirstRecord) {
  // The records are global and belong to no fixture. The test clears them first to start from an
  // empty report, and once more at its end, or the two misuses it makes up would still be there
  // for later tests.
  SimClearMisuse();
  EXPECT_EQ(MisuseReport(), "");
  // Lends its address to the two records; its value plays no part.
  int object = 0;
  SimRecordMisuse("released below its owner's reference", "CFRelease", &object);
  // rfind with a start of 0 can match at the beginning or not at all, so this tests how the report
  // begins. What follows the first record's text is not fixed.
  EXPECT_EQ(MisuseReport().rfind("the platform was misused: released below its owner's reference", 0), 0u)
      << MisuseReport();
  // A later record must not displace the first: the report adds it as a count, so two records in
  // all give one more.
  SimRecordMisuse("used after its last reference", "CFGetTypeID", &object);
  std::string report = MisuseReport();
  EXPECT_NE(report.find(" (and 1 more)"), std::string::npos) << report;
  SimClearMisuse();
}
