// Empty class definitions in place of the bundle's five classes, which these tests do not
// use, and a late binding that binds nothing.
#include "DisplayClasses.h"

#define CF2HOST_FIXTURE_CLASS(name)                                                    \
    {12, name, nullptr, 0, 0, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr, 0,   \
     nullptr, 0, nullptr, nullptr, 0, nullptr, 0, REALconsoleSafe, nullptr, 0, nullptr, \
     0, nullptr, 0, nullptr, 0}

REALclassDefinition CGDisplayTransferFormularClass = CF2HOST_FIXTURE_CLASS("Cf2HostFormulaQZX");
REALclassDefinition CGDisplayClass = CF2HOST_FIXTURE_CLASS("Cf2HostDisplayQZX");
REALclassDefinition CGDisplayConfigClass = CF2HOST_FIXTURE_CLASS("Cf2HostConfigQZX");
REALclassDefinition CGDisplayModeClass = CF2HOST_FIXTURE_CLASS("Cf2HostModeQZX");
REALclassDefinition CGDisplayReconfigurationCallBackeClass = CF2HOST_FIXTURE_CLASS("Cf2HostEventQZX");

// Nothing to bind in these tests.
void LoadCGDisplayModeFunctions(void)
{
}
