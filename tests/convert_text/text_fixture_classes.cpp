// The five class definitions the frame registers at start, as empty fixtures under names of
// their own, and the late binding as a step that looks nothing up: the text bridge needs
// only a started frame.
#include "DisplayClasses.h"
#include "empty_classes.h"

REALclassDefinition CGDisplayTransferFormularClass = QZX_EMPTY_CLASS("TextFixtureFormulaQZX", 72);
REALclassDefinition CGDisplayClass = QZX_EMPTY_CLASS("TextFixtureDisplayQZX", 4);
REALclassDefinition CGDisplayConfigClass = QZX_EMPTY_CLASS("TextFixtureConfigQZX", 8);
REALclassDefinition CGDisplayModeClass = QZX_EMPTY_CLASS("TextFixtureModeQZX", 4);
REALclassDefinition CGDisplayReconfigurationCallBackeClass = QZX_EMPTY_CLASS("TextFixtureEventQZX", 0);

// Nothing to look up for the text bridge.
void LoadCGDisplayModeFunctions(void)
{
}
