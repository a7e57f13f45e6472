/*
 * Process-wide state of the plug-in, set once by REALPluginMain, and the start sequence.
 */
#ifndef QZX_PLUGIN_STATE_H
#define QZX_PLUGIN_STATE_H

#include <stdint.h>

#include "REALplugin.h"

/* The resolver the host handed to REALPluginMain; null before start. */
extern REALresolver gResolver;
/* The host version as the host reports it (2012.0, 2013.0 ...); 0.0 when it cannot. */
extern double rbversion_rbversion;
/* The SDK level (9 to 12) settled at start. */
extern int32_t CurrentREALControlVersion;

extern "C" void REALPluginMain(REALresolver resolver) __attribute__((visibility("default")));

/* The SDK level for a host version: 12, 11, 10 or 9. */
int32_t SDKLevelForHostVersion(double version);

/* Registers the five classes, after the late binding when in a built application. */
void PluginEntry(void);

#endif
