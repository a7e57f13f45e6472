// The five class definitions that the frame registers, as small fixtures: the instance-data
// sizes of the real classes (72, 4, 8, 4, 0), one class with every kind of member and one
// with an event, so that registration and the legacy layout can be checked member by member.
#include "fixture_classes.h"

#include "empty_classes.h"
#include "plugin_state.h"

// The class records below take their names from here by index, and tests compare registrations in
// the same order. Moving a name means moving its record's index too.
const char *const kFixtureClassNames[5] = {"FixtureFormulaQZX", "FixtureDisplayQZX", "FixtureConfigQZX",
                                           "FixtureModeQZX", "FixtureEventQZX"};

// An instance method receives the object first, although its declaration string does not list it.
// The shared function below gets just the declared argument. The three give different results for
// the same input: 3 becomes 6, 1.5 and 4, so a mixed-up procedure shows.
static int32_t FixtureTwice(REALobject, int32_t value) { return value * 2; }
static double FixtureHalf(REALobject, double value) { return value / 2; }
static int32_t FixtureShared(int32_t value) { return value + 1; }

// Handle names the standard getter and has null in the setter's place, so the fixture supplies no
// accessor function of its own.
REALproperty gFixtureProperties[1] = {
    {"", "Handle", "Integer", 0, REALstandardGetter, nullptr, 0, nullptr, 0, nullptr, 0, nullptr},
};

// The cast to REALproc drops the C signature, so the compiler cannot compare it with the
// declaration string. Change a function and its string together.
REALmethodDefinition gFixtureMethods[2] = {
    {(REALproc)FixtureTwice, nullptr, "Twice(value as integer) as integer", 0, 0, nullptr},
    {(REALproc)FixtureHalf, nullptr, "Half(value as double) as double", 0, 0, nullptr},
};

// The value sits in the declaration text, and the numeric fields stay 0. One constant is a number
// and one a string, so both forms pass through registration.
REALconstant gFixtureConstants[2] = {
    {"kFixtureOne = 1", 0, 0, 0, nullptr},
    {"kFixtureName = \"fixture\"", 0, 0, 0, nullptr},
};

REALmethodDefinition gFixtureSharedMethods[1] = {
    {(REALproc)FixtureShared, nullptr, "Next(value as integer) as integer", 0, 0, nullptr},
};

// The class record points to this table but gives a count of 0. The entry is there to show that
// the count decides, not the pointer.
REALproperty gFixtureSharedProperties[1] = {
    {"", "Count", "Integer", 0, nullptr, nullptr, 0, nullptr, 0, nullptr, 0, nullptr},
};

// forSystemUse starts at 0 here. The declaration matches the one the bare host test puts in its
// own event record.
REALevent gFixtureEvents[1] = {
    {"Changed(code as integer)", 0, 0, nullptr},
};

// The records carry the names of the bundle's classes, spelling included, because the fixtures
// take their place in the frame tests. Renaming one here would break that. They are not const, as
// the frame rewrites class records.
REALclassDefinition CGDisplayTransferFormularClass = QZX_EMPTY_CLASS(kFixtureClassNames[0], 72);

// The initialiser is positional, with each table followed by its count. The counts are written by
// hand, so adding a third entry to gFixtureMethods means changing the array size here and in the
// header, and the 2 in this record to 3.
REALclassDefinition CGDisplayClass = {12,
                                      kFixtureClassNames[1],
                                      nullptr,
                                      4,
                                      0,
                                      nullptr,
                                      nullptr,
                                      gFixtureProperties,
                                      1,  // properties
                                      gFixtureMethods,
                                      2,  // methods
                                      nullptr,
                                      0,  // events
                                      nullptr,
                                      0,
                                      nullptr,  // event instances, interfaces
                                      nullptr,
                                      0,  // attributes
                                      gFixtureConstants,
                                      2,
                                      REALconsoleSafe,  // constants, flags
                                      gFixtureSharedProperties,
                                      0,  // shared properties: table, no count
                                      gFixtureSharedMethods,
                                      1,  // shared methods
                                      nullptr,
                                      0,
                                      nullptr,
                                      0};

// This record and the next have no members and differ in name and size, 8 against 4 bytes, so
// swapping them is visible in the registrations.
REALclassDefinition CGDisplayConfigClass = QZX_EMPTY_CLASS(kFixtureClassNames[2], 8);

REALclassDefinition CGDisplayModeClass = QZX_EMPTY_CLASS(kFixtureClassNames[3], 4);

// Events are the one table filled in, with a count of 1. The instance size is 0, which covers a
// class that keeps no data of its own.
REALclassDefinition CGDisplayReconfigurationCallBackeClass = {12,      kFixtureClassNames[4],
                                                              nullptr, 0,
                                                              0,       nullptr,
                                                              nullptr, nullptr,
                                                              0,       nullptr,
                                                              0,       gFixtureEvents,
                                                              1,  // events
                                                              nullptr, 0,
                                                              nullptr, nullptr,
                                                              0,       nullptr,
                                                              0,       REALconsoleSafe,
                                                              nullptr, 0,
                                                              nullptr, 0,
                                                              nullptr, 0,
                                                              nullptr, 0};

// Nothing here resets the counter, so it covers the whole process and a test reads the total, not
// the runs since its own start.
int gFixtureLateBindingRuns = 0;

// The fixtures' late binding of the mode functions: counts its runs.
void LoadCGDisplayModeFunctions(void) { gFixtureLateBindingRuns++; }
