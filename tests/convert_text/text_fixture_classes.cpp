// The five class definitions the frame registers at start, as empty fixtures under names of
// their own, and the late binding as a step that looks nothing up: the text bridge needs
// only a started frame.
#include "DisplayClasses.h"

#define TEXT_FIXTURE_CLASS(name, dataSize)                                              \
    {12, name, nullptr, dataSize, 0, nullptr, nullptr, nullptr, 0, nullptr, 0, nullptr, 0, \
     nullptr, 0, nullptr, nullptr, 0, nullptr, 0, REALconsoleSafe, nullptr, 0, nullptr, 0, \
     nullptr, 0, nullptr, 0}

REALclassDefinition CGDisplayTransferFormularClass = TEXT_FIXTURE_CLASS("TextFixtureFormulaQZX", 72);
REALclassDefinition CGDisplayClass = TEXT_FIXTURE_CLASS("TextFixtureDisplayQZX", 4);
REALclassDefinition CGDisplayConfigClass = TEXT_FIXTURE_CLASS("TextFixtureConfigQZX", 8);
REALclassDefinition CGDisplayModeClass = TEXT_FIXTURE_CLASS("TextFixtureModeQZX", 4);
REALclassDefinition CGDisplayReconfigurationCallBackeClass = TEXT_FIXTURE_CLASS("TextFixtureEventQZX", 0);

// Nothing to look up for the text bridge.
void LoadCGDisplayModeFunctions(void)
{
}
