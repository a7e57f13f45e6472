// The five class definitions the frame registers at start, as empty classes under names of
// their own with the real classes' instance-data sizes, and a late binding that looks nothing
// up: for the suites and fuzz targets that need only a started frame.
#include "DisplayClasses.h"
#include "empty_classes.h"

REALclassDefinition CGDisplayTransferFormularClass = QZX_EMPTY_CLASS("EmptyFormulaQZX", 72);
REALclassDefinition CGDisplayClass = QZX_EMPTY_CLASS("EmptyDisplayQZX", 4);
REALclassDefinition CGDisplayConfigClass = QZX_EMPTY_CLASS("EmptyConfigQZX", 8);
REALclassDefinition CGDisplayModeClass = QZX_EMPTY_CLASS("EmptyModeQZX", 4);
REALclassDefinition CGDisplayReconfigurationCallBackeClass = QZX_EMPTY_CLASS("EmptyEventQZX", 0);

// Nothing to bind without the display classes.
void LoadCGDisplayModeFunctions(void) {}
