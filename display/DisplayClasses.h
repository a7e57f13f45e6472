/*
 * What the plug-in frame needs from the display classes: the five class definitions it
 * registers, in registration order, and the late binding it runs before registering them.
 * The frame includes this header and nothing else of display/.
 */
#ifndef QZX_DISPLAY_CLASSES_H
#define QZX_DISPLAY_CLASSES_H

#include "REALplugin.h"

/* The class definitions, in registration order. */
extern REALclassDefinition CGDisplayTransferFormularClass;
extern REALclassDefinition CGDisplayClass;
extern REALclassDefinition CGDisplayConfigClass;
extern REALclassDefinition CGDisplayModeClass;
extern REALclassDefinition CGDisplayReconfigurationCallBackeClass;

/* Looks up the optional Quartz mode functions by name; run at start, only inside a built
 * application, before the classes are registered. */
void LoadCGDisplayModeFunctions(void);

#endif
