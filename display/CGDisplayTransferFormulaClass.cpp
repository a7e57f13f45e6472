// The class CGDisplayTransferFormulaQZX: a display's gamma transfer formula as nine doubles
// (minimum, maximum and gamma of red, green and blue) in its instance data. Its properties
// are registered with the gamma members; until then the class carries only its data.
#include "DisplayServices.h"

// clang-format off
REALclassDefinition CGDisplayTransferFormularClass = {
    12,                                   // version; registration sets the SDK level
    "CGDisplayTransferFormulaQZX",        // name
    nullptr,                              // superName
    sizeof(CGDisplayTransferFormulaData), // dataSize
    0,                                    // forSystemUse: the host's instance-data offset
    nullptr,                              // constructor
    nullptr,                              // destructor
    nullptr,                              // properties
    0,                                    // propertyCount
    nullptr,                              // methods
    0,                                    // methodCount
    nullptr,                              // events
    0,                                    // eventCount
    nullptr,                              // eventInstances
    0,                                    // eventInstanceCount
    nullptr,                              // interfaces
    nullptr,                              // attributes
    0,                                    // attributeCount
    nullptr,                              // constants
    0,                                    // constantCount
    0,                                    // mFlags
    nullptr,                              // sharedProperties
    0,                                    // sharedPropertyCount
    nullptr,                              // sharedMethods
    0,                                    // sharedMethodCount
    nullptr,                              // delegates
    0,                                    // delegateCount
    nullptr,                              // enums
    0,                                    // enumCount
};
// clang-format on
