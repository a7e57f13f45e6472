// The five class definitions the frame registers at start, as empty fixtures under names of
// their own, and the late binding as a step that looks nothing up: the conversions need
// only a started frame.
#include "DisplayClasses.h"
#include "empty_classes.h"

REALclassDefinition CGDisplayTransferFormularClass = QZX_EMPTY_CLASS("H2CFormulaQZX", 72);
REALclassDefinition CGDisplayClass = QZX_EMPTY_CLASS("H2CDisplayQZX", 4);
REALclassDefinition CGDisplayConfigClass = QZX_EMPTY_CLASS("H2CConfigQZX", 8);
REALclassDefinition CGDisplayModeClass = QZX_EMPTY_CLASS("H2CModeQZX", 4);
REALclassDefinition CGDisplayReconfigurationCallBackeClass = QZX_EMPTY_CLASS("H2CEventQZX", 0);

// Nothing to look up for the conversions.
void LoadCGDisplayModeFunctions(void)
{
}
