// Gamma transfer through the stand-in host: the formula class and its fields at every host
// level, the formula members with the float narrowing and the byref replacement, and the
// table members with their checks in order (nil blocks, null data, then sizes) and tables of
// the sizes the displays hold.
#include "display_fixture.h"

#include <cinttypes>
#include <cmath>

namespace display_test {
namespace {

const char *const kFields[9] = {"RedMin",     "RedMax",  "RedGamma", "GreenMin", "GreenMax",
                                "GreenGamma", "BlueMin", "BlueMax",  "BlueGamma"};

class GammaTest : public DisplayTest {
 protected:
  // self.member(args), leaving what byref parameters received in `args`.
  Value CallWith(const Value &self, const std::string &member, std::vector<Value> &args) {
    Value out;
    std::string error;
    EXPECT_TRUE(host_->Call(self, member, Pointers(args), &out, &error)) << member << ": " << error;
    return out;
  }

  Value NewFormula(const double (&values)[9]) {
    Value formula = New("CGDisplayTransferFormulaQZX");
    for (int i = 0; i < 9; i++) SetField(formula, kFields[i], values[i]);
    return formula;
  }

  void SetField(const Value &formula, const char *field, double value) {
    std::string error;
    EXPECT_TRUE(host_->SetProperty(formula, field, Value::Double(value), &error)) << error;
  }

  std::vector<double> Fields(const Value &formula) {
    std::vector<double> values;
    for (const char *field : kFields) values.push_back(Property(formula, field).AsDouble());
    return values;
  }

  // A memory block of `size` bytes whose floats (or bytes) are set by `fill`.
  Value FloatBlock(int32_t entries, float (*fill)(int32_t), int32_t extraBytes = 0) {
    Value block = host_->NewMemoryBlock(entries * 4 + extraBytes);
    float *data = static_cast<float *>(host_->MemoryBlockPtr(block));
    for (int32_t i = 0; i < entries; i++) data[i] = fill(i);
    return block;
  }

  // The display's formula as the system holds it.
  static std::vector<double> SystemFormula(uint32_t id) {
    float values[9] = {};
    EXPECT_EQ(SimFormula(id, values), 0);
    return std::vector<double>(values, values + 9);
  }

  static std::vector<double> Widened(const double (&values)[9]) {
    std::vector<double> out;
    for (double v : values) out.push_back(static_cast<double>(static_cast<float>(v)));
    return out;
  }
};

// The class: nine Double properties in order, each with its own field, at every level (the
// field offset comes from the class record, which level 9 rewrote into the legacy layout).
TEST_P(GammaTest, FormulaClassHasNineIndependentDoubles) {
  std::vector<std::string> names;
  for (const qzx_host::MemberInfo &m : host_->Members("CGDisplayTransferFormulaQZX")) {
    EXPECT_EQ(m.kind, qzx_host::MemberKind::Property) << m.declaration;
    EXPECT_EQ(m.returnType, "Double") << m.name;
    EXPECT_TRUE(m.readable && m.writable) << m.name;
    names.push_back(m.name);
  }
  EXPECT_EQ(names, std::vector<std::string>(kFields, kFields + 9));

  const double values[9] = {0.1, 0.9, 2.2, -1.5, 1e300, INFINITY, 0.0, -0.0, 123456789.125};
  Value formula = NewFormula(values);
  EXPECT_EQ(Fields(formula), std::vector<double>(values, values + 9)) << "stored unconverted";
  Value other = New("CGDisplayTransferFormulaQZX");
  EXPECT_EQ(Fields(other), std::vector<double>(9, 0.0)) << "objects do not share fields";
  SetField(formula, "GreenGamma", 7.0);
  EXPECT_EQ(Property(formula, "GreenGamma").AsDouble(), 7.0);
  EXPECT_EQ(Property(formula, "RedGamma").AsDouble(), 2.2);
  EXPECT_EQ(Property(formula, "BlueMin").AsDouble(), 0.0);
}

// Set narrows each double to the nearest float; Get widens the system's floats into a new
// object; the object that was set keeps its doubles.
TEST_P(GammaTest, FormulaRoundTripThroughFloats) {
  const struct {
    uint32_t id;
    double values[9];
  } cases[] = {
      {kColorLCD, {0.0, 1.0, 2.2, 0.1, 0.9, 1.8, 0.05, 0.95, 0.45}},
      {kStudio, {0.2, 0.3, 3.0, 0.0, 1.0, 1.0, 0.999, 1.0, 0.1}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.id);
    Value display = Display(c.id);
    Value formula = NewFormula(c.values);
    EXPECT_EQ(Call(display, "SetDisplayTransferFormula", {formula}).AsInt32(), 0);
    EXPECT_EQ(SystemFormula(c.id), Widened(c.values));
    EXPECT_EQ(Fields(formula), std::vector<double>(c.values, c.values + 9));

    std::vector<Value> args = {Value()};
    EXPECT_EQ(CallWith(display, "GetDisplayTransferFormula", args).AsInt32(), 0);
    EXPECT_EQ(host_->ClassName(args[0]), "CGDisplayTransferFormulaQZX");
    EXPECT_EQ(Fields(args[0]), Widened(c.values));
  }
  Value lcd = Display(kColorLCD);
  std::vector<Value> args = {Value()};
  CallWith(lcd, "GetDisplayTransferFormula", args);
  EXPECT_EQ(Property(args[0], "RedGamma").AsDouble(), 2.200000047683716);
}

// Get always puts a new object in the variable and gives up the variable's reference to the
// old one, which it never writes: another variable holding the old object sees no change.
TEST_P(GammaTest, GetReplacesTheFormulaInTheVariable) {
  const double old[9] = {0.5, 0.6, 9.0, 0.5, 0.6, 9.0, 0.5, 0.6, 9.0};
  Value kept = NewFormula(old);
  std::vector<Value> args = {kept};
  EXPECT_EQ(host_->RefCount(kept), 2);
  EXPECT_EQ(CallWith(Display(kStudio), "GetDisplayTransferFormula", args).AsInt32(), 0);
  EXPECT_NE(args[0].Object(), kept.Object());
  EXPECT_EQ(host_->RefCount(kept), 1) << "the variable's reference was given up";
  EXPECT_EQ(host_->RefCount(args[0]), 1);
  EXPECT_EQ(Fields(kept), std::vector<double>(old, old + 9));
  EXPECT_EQ(Fields(args[0]), (std::vector<double>{0, 1, 1, 0, 1, 1, 0, 1, 1}));
}

// Errors: a nil formula makes no call; the system's refusals come back unchanged, and a
// failed read still leaves a new formula (of zeros) in the variable.
TEST_P(GammaTest, FormulaErrors) {
  EXPECT_EQ(Call(Display(kColorLCD), "SetDisplayTransferFormula", {Value()}).AsInt32(), -1);
  EXPECT_EQ(SimCallCount("CGSetDisplayTransferByFormula"), 0);
  EXPECT_EQ(TakeException(), "");

  const double identity[9] = {0, 1, 1, 0, 1, 1, 0, 1, 1};
  const double badGamma[9] = {0, 1, 1, 0, 1, 0, 0, 1, 1};
  EXPECT_EQ(Call(Display(kUnknown), "SetDisplayTransferFormula", {NewFormula(identity)}).AsInt32(),
            kCGErrorIllegalArgument);
  EXPECT_EQ(Call(Display(kColorLCD), "SetDisplayTransferFormula", {NewFormula(badGamma)}).AsInt32(),
            kCGErrorRangeCheck);
  EXPECT_EQ(SystemFormula(kColorLCD), Widened(identity));

  std::vector<Value> args = {NewFormula(badGamma)};
  EXPECT_EQ(CallWith(Display(kUnknown), "GetDisplayTransferFormula", args).AsInt32(), kCGErrorIllegalArgument);
  EXPECT_EQ(Fields(args[0]), std::vector<double>(9, 0.0));
  SimFailNext("CGGetDisplayTransferByFormula", kCGErrorFailure);
  EXPECT_EQ(CallWith(Display(kColorLCD), "GetDisplayTransferFormula", args).AsInt32(), kCGErrorFailure);
  EXPECT_EQ(Fields(args[0]), std::vector<double>(9, 0.0));
}

// A host that cannot make the formula object: the variable ends nil and the code is the
// system's.
TEST_P(GammaTest, GetWithoutANewObjectLeavesNil) {
  const double values[9] = {0, 1, 2, 0, 1, 2, 0, 1, 2};
  Start(Withholding("PluginNewInstance"));
  Value kept = NewFormula(values);
  std::vector<Value> args = {kept};
  EXPECT_EQ(CallWith(Display(kColorLCD), "GetDisplayTransferFormula", args).AsInt32(), 0);
  EXPECT_TRUE(args[0].IsNil());
  EXPECT_EQ(host_->RefCount(kept), 1);
  EXPECT_EQ(SimCallCount("CGGetDisplayTransferByFormula"), 1);
}

// The table members check their blocks for nil in the order red, green, blue; the first nil
// one names the exception; no system call is made and samplecount is left as it was.
TEST_P(GammaTest, NilBlocksInOrder) {
  const struct {
    bool red, green, blue;  // which blocks are given
    const char *message;
  } cases[] = {
      {false, false, false, "redTable memoryblock is nil"}, {false, true, false, "redTable memoryblock is nil"},
      {false, true, true, "redTable memoryblock is nil"},   {true, false, false, "greenTable memoryblock is nil"},
      {true, false, true, "greenTable memoryblock is nil"}, {true, true, false, "blueTable memoryblock is nil"},
  };
  for (const char *member :
       {"SetDisplayTransferByTable", "SetDisplayTransferByByteTable", "GetDisplayTransferByTable"}) {
    for (const auto &c : cases) {
      SCOPED_TRACE(std::string(member) + " " + c.message);
      bool get = std::strcmp(member, "GetDisplayTransferByTable") == 0;
      std::vector<Value> args = {Value::Int32(256), c.red ? host_->NewMemoryBlock(1024) : Value(),
                                 c.green ? host_->NewMemoryBlock(1024) : Value(),
                                 c.blue ? host_->NewMemoryBlock(1024) : Value()};
      if (get) args.push_back(Value::Int32(77));
      EXPECT_EQ(CallWith(Display(kStudio), member, args).AsInt32(), 0);
      EXPECT_EQ(TakeException(), std::string("NilObjectException: ") + c.message);
      if (get) { EXPECT_EQ(args[4].AsInt32(), 77); }
    }
  }
  EXPECT_EQ(SimCallCount("CGSetDisplayTransferByTable") + SimCallCount("CGSetDisplayTransferByByteTable") +
                SimCallCount("CGGetDisplayTransferByTable"),
            0);
}

// Blocks without data (a host that gives no data pointer) raise the red message after the
// nil tests; the read's samplecount is then already 0.
TEST_P(GammaTest, BlocksWithoutDataRaiseAfterTheNilTests) {
  Start(Withholding("memoryBlockGetPtr"));
  Value display = Display(kStudio);
  std::vector<Value> args = {Value::Int32(4), host_->NewMemoryBlock(16), host_->NewMemoryBlock(16),
                             host_->NewMemoryBlock(16), Value::Int32(77)};
  EXPECT_EQ(CallWith(display, "GetDisplayTransferByTable", args).AsInt32(), 0);
  EXPECT_EQ(TakeException(), "NilObjectException: redTable memoryblock is nil");
  EXPECT_EQ(args[4].AsInt32(), 0);
  args[2] = Value();
  args[4] = Value::Int32(77);
  CallWith(display, "GetDisplayTransferByTable", args);
  EXPECT_EQ(TakeException(), "NilObjectException: greenTable memoryblock is nil");
  EXPECT_EQ(args[4].AsInt32(), 77);
  args.pop_back();
  for (const char *member : {"SetDisplayTransferByTable", "SetDisplayTransferByByteTable"}) {
    args[2] = host_->NewMemoryBlock(16);
    EXPECT_EQ(CallWith(display, member, args).AsInt32(), 0);
    EXPECT_EQ(TakeException(), "NilObjectException: redTable memoryblock is nil") << member;
  }
  EXPECT_EQ(SimCallCount("CGGetDisplayTransferByTable"), 0);
}

// A negative count or capacity, or a block holding fewer entries than it names (4 bytes a
// float entry, 1 a byte entry, without 32-bit overflow), is refused with kCGErrorRangeCheck
// before the system could run past a block; samplecount then reads 0.
TEST_P(GammaTest, TablesThatDoNotFitAreRefused) {
  const struct {
    const char *name;
    int32_t entries;
    int32_t redBytes, greenBytes, blueBytes;
    bool byteTable;
    bool refused;
  } cases[] = {
      {"floats exactly fit", 256, 1024, 1024, 1024, false, false},
      {"red one byte short", 256, 1023, 1024, 1024, false, true},
      {"green one byte short", 256, 1024, 1023, 1024, false, true},
      {"blue one byte short", 256, 1024, 1024, 1023, false, true},
      {"bytes exactly fit", 256, 256, 256, 256, true, false},
      {"bytes one short", 256, 256, 256, 255, true, true},
      {"negative count", -1, 1024, 1024, 1024, false, true},
      {"most negative count", INT32_MIN, 16, 16, 16, true, true},
      {"four bytes an entry would wrap to 0", 0x40000000, 16, 16, 16, false, true},
      {"four bytes an entry would wrap to -4", INT32_MAX, 16, 16, 16, false, true},
      {"largest byte table", INT32_MAX, 16, 16, 16, true, true},
  };
  Value display = Display(kStudio);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Value> blocks = {host_->NewMemoryBlock(c.redBytes), host_->NewMemoryBlock(c.greenBytes),
                                 host_->NewMemoryBlock(c.blueBytes)};
    for (const Value &b : blocks) std::memset(host_->MemoryBlockPtr(b), 0, host_->MemoryBlockSize(b));
    const char *member = c.byteTable ? "SetDisplayTransferByByteTable" : "SetDisplayTransferByTable";
    const char *function = c.byteTable ? "CGSetDisplayTransferByByteTable" : "CGSetDisplayTransferByTable";
    SimResetCallLog();
    std::vector<Value> set = {Value::Int32(c.entries), blocks[0], blocks[1], blocks[2]};
    EXPECT_EQ(CallWith(display, member, set).AsInt32(), c.refused ? kCGErrorRangeCheck : 0);
    EXPECT_EQ(SimCallCount(function), c.refused ? 0 : 1);
    if (c.byteTable) continue;
    std::vector<Value> get = {Value::Int32(c.entries), blocks[0], blocks[1], blocks[2], Value::Int32(77)};
    EXPECT_EQ(CallWith(display, "GetDisplayTransferByTable", get).AsInt32(), c.refused ? kCGErrorRangeCheck : 0);
    EXPECT_EQ(SimCallCount("CGGetDisplayTransferByTable"), c.refused ? 0 : 1);
    EXPECT_EQ(get[4].AsInt32(), c.refused ? 0 : 256);
  }
  EXPECT_EQ(TakeException(), "");
}

// A host that cannot tell a block's size: every table of one entry or more is refused, and
// the system gets only empty tables.
TEST_P(GammaTest, BlocksOfUnknownSizeHoldNothing) {
  Start(Withholding("memoryBlockGetSize"));
  Value display = Display(kStudio);
  std::vector<Value> args = {Value::Int32(1), host_->NewMemoryBlock(16), host_->NewMemoryBlock(16),
                             host_->NewMemoryBlock(16)};
  EXPECT_EQ(CallWith(display, "SetDisplayTransferByByteTable", args).AsInt32(), kCGErrorRangeCheck);
  args[0] = Value::Int32(0);
  EXPECT_EQ(CallWith(display, "SetDisplayTransferByByteTable", args).AsInt32(),
            CGSetDisplayTransferByByteTable(kStudio, 0, nullptr, nullptr, nullptr));
  EXPECT_EQ(SimCallCount("CGSetDisplayTransferByByteTable"), 2);
}

float Ramp256(int32_t i) { return static_cast<float>(i) / 255.0f; }
float Ramp1024(int32_t i) { return static_cast<float>(i) / 1023.0f; }
float Square256(int32_t i) { return Ramp256(i) * Ramp256(i); }

// Tables of the display's own size read back exactly; one of the other size is resampled by
// the system. The blocks' data goes to the system in place.
TEST_P(GammaTest, TablesOfTheDisplaysSizes) {
  const struct {
    uint32_t id;
    int32_t entries;
    float (*fill)(int32_t);
    int32_t tableSize;
  } cases[] = {
      {kStudio, 256, Ramp256, 256},    {kStudio, 256, Square256, 256}, {kColorLCD, 1024, Ramp1024, 1024},
      {kColorLCD, 256, Ramp256, 1024}, {kStudio, 1024, Ramp1024, 256},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + " " + std::to_string(c.entries));
    ASSERT_EQ(SimGammaTableSize(c.id), static_cast<uint32_t>(c.tableSize));
    Value display = Display(c.id);
    Value red = FloatBlock(c.entries, c.fill), green = FloatBlock(c.entries, c.fill),
          blue = FloatBlock(c.entries, c.fill);
    std::vector<Value> set = {Value::Int32(c.entries), red, green, blue};
    EXPECT_EQ(CallWith(display, "SetDisplayTransferByTable", set).AsInt32(), 0);
    char expectedArgs[128];
    std::snprintf(expectedArgs, sizeof expectedArgs, "%u, %d, 0x%" PRIxPTR ", 0x%" PRIxPTR ", 0x%" PRIxPTR, c.id,
                  c.entries, (uintptr_t)host_->MemoryBlockPtr(red), (uintptr_t)host_->MemoryBlockPtr(green),
                  (uintptr_t)host_->MemoryBlockPtr(blue));
    EXPECT_EQ(LastArgs("CGSetDisplayTransferByTable"), expectedArgs);

    Value out[3] = {host_->NewMemoryBlock(1024 * 4), host_->NewMemoryBlock(1024 * 4), host_->NewMemoryBlock(1024 * 4)};
    std::vector<Value> get = {Value::Int32(1024), out[0], out[1], out[2], Value::Int32(-5)};
    EXPECT_EQ(CallWith(display, "GetDisplayTransferByTable", get).AsInt32(), 0);
    ASSERT_EQ(get[4].AsInt32(), c.tableSize);
    for (const Value &channel : out) {
      const float *samples = static_cast<const float *>(host_->MemoryBlockPtr(channel));
      EXPECT_EQ(samples[0], c.fill(0));
      EXPECT_EQ(samples[c.tableSize - 1], c.fill(c.entries - 1));
      if (c.entries == c.tableSize) {
        for (int32_t i = 0; i < c.tableSize; i++) ASSERT_EQ(samples[i], c.fill(i)) << i;
      }
      if (c.tableSize < 1024) { EXPECT_EQ(samples[c.tableSize], 0.0f) << "nothing written past the display's table"; }
    }
  }
}

// The byte table: 256 bytes a channel, each channel its own block; read back as floats.
TEST_P(GammaTest, ByteTablesPerChannel) {
  for (uint32_t id : {kStudio, kColorLCD}) {
    SCOPED_TRACE(id);
    Value blocks[3] = {host_->NewMemoryBlock(256), host_->NewMemoryBlock(256), host_->NewMemoryBlock(256)};
    for (int c = 0; c < 3; c++) {
      auto *bytes = static_cast<uint8_t *>(host_->MemoryBlockPtr(blocks[c]));
      for (int i = 0; i < 256; i++) bytes[i] = static_cast<uint8_t>(c == 0 ? i : c == 1 ? 255 - i : 128);
    }
    std::vector<Value> set = {Value::Int32(256), blocks[0], blocks[1], blocks[2]};
    EXPECT_EQ(CallWith(Display(id), "SetDisplayTransferByByteTable", set).AsInt32(), 0);
    float first[3], last[3];
    ASSERT_EQ(SimGammaTable(id, 0, first), 0);
    ASSERT_EQ(SimGammaTable(id, SimGammaTableSize(id) - 1, last), 0);
    EXPECT_EQ(first[0], 0.0f);
    EXPECT_EQ(last[0], 1.0f);
    EXPECT_EQ(first[1], 1.0f);
    EXPECT_EQ(last[1], 0.0f);
    EXPECT_EQ(first[2], 128 / 255.0f);
    EXPECT_EQ(last[2], 128 / 255.0f);
  }
}

// The system's refusals of a table come back unchanged; a refused read reports 0 samples.
TEST_P(GammaTest, TableErrorsFromTheSystem) {
  Value blocks[3] = {FloatBlock(256, Ramp256), FloatBlock(256, Ramp256), FloatBlock(256, Ramp256)};
  std::vector<Value> set = {Value::Int32(256), blocks[0], blocks[1], blocks[2]};
  EXPECT_EQ(CallWith(Display(kUnknown), "SetDisplayTransferByTable", set).AsInt32(), kCGErrorIllegalArgument);
  set[0] = Value::Int32(0);
  EXPECT_EQ(CallWith(Display(kStudio), "SetDisplayTransferByTable", set).AsInt32(), kCGErrorIllegalArgument);
  static_cast<float *>(host_->MemoryBlockPtr(blocks[1]))[3] = 1.5f;
  set[0] = Value::Int32(256);
  EXPECT_EQ(CallWith(Display(kStudio), "SetDisplayTransferByTable", set).AsInt32(), kCGErrorRangeCheck);
  std::vector<Value> get = {Value::Int32(256), blocks[0], blocks[1], blocks[2], Value::Int32(77)};
  EXPECT_EQ(CallWith(Display(kUnknown), "GetDisplayTransferByTable", get).AsInt32(), kCGErrorIllegalArgument);
  EXPECT_EQ(get[4].AsInt32(), 0);
  get[0] = Value::Int32(0);
  EXPECT_EQ(CallWith(Display(kStudio), "GetDisplayTransferByTable", get).AsInt32(), kCGErrorRangeCheck);
  EXPECT_EQ(get[4].AsInt32(), 0);
}

INSTANTIATE_OVER_HOST_LEVELS(GammaTest);

}  // namespace
}  // namespace display_test
