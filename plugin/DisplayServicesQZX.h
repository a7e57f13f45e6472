/*
 * The plug-in's own helper header: everything the display classes and the conversion
 * library use from the plug-in frame.
 */
#ifndef DISPLAYSERVICESQZX_H
#define DISPLAYSERVICESQZX_H

#include "REALplugin.h"
#include "host_interface.h"
#include "plugin_state.h"
#include "class_registration.h"
#include "instance_data.h"
#include "geometry.h"
#include "object_helpers.h"

#endif
