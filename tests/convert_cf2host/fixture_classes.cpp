// Empty class definitions in place of the bundle's five classes, which these tests do not
// use, and a late binding that binds nothing.
#include "DisplayClasses.h"
#include "empty_classes.h"

REALclassDefinition CGDisplayTransferFormularClass = QZX_EMPTY_CLASS("Cf2HostFormulaQZX", 0);
REALclassDefinition CGDisplayClass = QZX_EMPTY_CLASS("Cf2HostDisplayQZX", 0);
REALclassDefinition CGDisplayConfigClass = QZX_EMPTY_CLASS("Cf2HostConfigQZX", 0);
REALclassDefinition CGDisplayModeClass = QZX_EMPTY_CLASS("Cf2HostModeQZX", 0);
REALclassDefinition CGDisplayReconfigurationCallBackeClass = QZX_EMPTY_CLASS("Cf2HostEventQZX", 0);

// Nothing to bind in these tests.
void LoadCGDisplayModeFunctions(void)
{
}
