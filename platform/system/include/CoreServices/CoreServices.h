/* The stand-in CoreServices: CoreFoundation and the File Manager. */
#ifndef QZX_CORESERVICES_H
#define QZX_CORESERVICES_H

#include <CoreFoundation/CoreFoundation.h>
#include <CoreServices/MacErrors.h>
#include <CoreServices/Files.h>
#include <CoreServices/Folders.h>
#include <CoreServices/FileManagerQZX.h>

#endif
