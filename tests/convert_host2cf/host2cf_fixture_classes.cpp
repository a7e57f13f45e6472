// The five class definitions the frame registers at start, as empty fixtures under names of
// their own, and the late binding as a step that looks nothing up: the conversions need
// only a started frame.
#include "DisplayClasses.h"

#define HOST2CF_FIXTURE_CLASS(name, dataSize)                                           \
    {12, name, nullptr, dataSize, 0, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr, 0, \
     nullptr, 0, nullptr, nullptr, 0, nullptr, 0, REALconsoleSafe, nullptr, 0, nullptr, 0, \
     nullptr, 0, nullptr, 0}

REALclassDefinition CGDisplayTransferFormularClass = HOST2CF_FIXTURE_CLASS("H2CFormulaQZX", 72);
REALclassDefinition CGDisplayClass = HOST2CF_FIXTURE_CLASS("H2CDisplayQZX", 4);
REALclassDefinition CGDisplayConfigClass = HOST2CF_FIXTURE_CLASS("H2CConfigQZX", 8);
REALclassDefinition CGDisplayModeClass = HOST2CF_FIXTURE_CLASS("H2CModeQZX", 4);
REALclassDefinition CGDisplayReconfigurationCallBackeClass = HOST2CF_FIXTURE_CLASS("H2CEventQZX", 0);

// Nothing to look up for the conversions.
void LoadCGDisplayModeFunctions(void)
{
}
