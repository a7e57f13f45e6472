// The class CGDisplayTransferFormulaQZX: a display's gamma transfer formula as nine doubles
// (minimum, maximum and gamma of red, green and blue), a plain value holder with no system
// resource. Its fields are found through the instance-data offset that the host writes into
// the class record when it registers the class; the offset is read at each access, so the
// same code serves the current record and the legacy one copied over it at level 9.
#include "DisplayServices.h"

// The formula fields of a non-nil CGDisplayTransferFormulaQZX object.
CGDisplayTransferFormulaData *GetCGDisplayTransferFormulaData(REALobject formula)
{
    return reinterpret_cast<CGDisplayTransferFormulaData *>(
        reinterpret_cast<char *>(formula) + CGDisplayTransferFormularClass.forSystemUse);
}

// Defines the getter and the setter of one field: the double as it stands, unchecked.
#define FORMULA_ACCESSORS(field)                                           \
    static double Get_##field(REALobject self, uint32_t param)             \
    {                                                                      \
        (void)param;                                                       \
        return GetCGDisplayTransferFormulaData(self)->field;               \
    }                                                                      \
    static void Set_##field(REALobject self, uint32_t param, double value) \
    {                                                                      \
        (void)param;                                                       \
        GetCGDisplayTransferFormulaData(self)->field = value;              \
    }

FORMULA_ACCESSORS(redMin)
FORMULA_ACCESSORS(redMax)
FORMULA_ACCESSORS(redGamma)
FORMULA_ACCESSORS(greenMin)
FORMULA_ACCESSORS(greenMax)
FORMULA_ACCESSORS(greenGamma)
FORMULA_ACCESSORS(blueMin)
FORMULA_ACCESSORS(blueMax)
FORMULA_ACCESSORS(blueGamma)

// Each member registered below has its line for users (what it does, the system function,
// how it fails) in CGDisplayTransferFormulaClass.members.md;
// the member reference test fails for a member without one.
// clang-format off
// Each entry: group, name, type, flags, getter, setter, parameter, editor, enumeration count
// and entries, attribute count and list.
static REALproperty CGDisplayTransferFormulaProperties[] = {
    {nullptr, "RedMin",     "Double", 0, RB(Get_redMin),     RB(Set_redMin),     0, nullptr, 0, nullptr, 0, nullptr},
    {nullptr, "RedMax",     "Double", 0, RB(Get_redMax),     RB(Set_redMax),     0, nullptr, 0, nullptr, 0, nullptr},
    {nullptr, "RedGamma",   "Double", 0, RB(Get_redGamma),   RB(Set_redGamma),   0, nullptr, 0, nullptr, 0, nullptr},
    {nullptr, "GreenMin",   "Double", 0, RB(Get_greenMin),   RB(Set_greenMin),   0, nullptr, 0, nullptr, 0, nullptr},
    {nullptr, "GreenMax",   "Double", 0, RB(Get_greenMax),   RB(Set_greenMax),   0, nullptr, 0, nullptr, 0, nullptr},
    {nullptr, "GreenGamma", "Double", 0, RB(Get_greenGamma), RB(Set_greenGamma), 0, nullptr, 0, nullptr, 0, nullptr},
    {nullptr, "BlueMin",    "Double", 0, RB(Get_blueMin),    RB(Set_blueMin),    0, nullptr, 0, nullptr, 0, nullptr},
    {nullptr, "BlueMax",    "Double", 0, RB(Get_blueMax),    RB(Set_blueMax),    0, nullptr, 0, nullptr, 0, nullptr},
    {nullptr, "BlueGamma",  "Double", 0, RB(Get_blueGamma),  RB(Set_blueGamma),  0, nullptr, 0, nullptr, 0, nullptr},
};

REALclassDefinition CGDisplayTransferFormularClass = {
    12,                                        // version; registration sets the SDK level
    "CGDisplayTransferFormulaQZX",             // name
    nullptr,                                   // superName
    sizeof(CGDisplayTransferFormulaData),      // dataSize
    0,                                         // forSystemUse: the host's instance-data offset
    nullptr,                                   // constructor
    nullptr,                                   // destructor
    CGDisplayTransferFormulaProperties,        // properties
    COUNT(CGDisplayTransferFormulaProperties), // propertyCount
    nullptr,                                   // methods
    0,                                         // methodCount
    nullptr,                                   // events
    0,                                         // eventCount
    nullptr,                                   // eventInstances
    0,                                         // eventInstanceCount
    nullptr,                                   // interfaces
    nullptr,                                   // attributes
    0,                                         // attributeCount
    nullptr,                                   // constants
    0,                                         // constantCount
    0,                                         // mFlags
    nullptr,                                   // sharedProperties
    0,                                         // sharedPropertyCount
    nullptr,                                   // sharedMethods
    0,                                         // sharedMethodCount
    nullptr,                                   // delegates
    0,                                         // delegateCount
    nullptr,                                   // enums
    0,                                         // enumCount
};
// clang-format on
