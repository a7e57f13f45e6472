// Late binding of the two pixel-size functions of mode objects. They are newer than the
// plug-in's baseline, so they are not linked: at start, inside a built application only, the
// ApplicationServices framework is loaded from the system's Frameworks folder and asked for
// them by name. Where it lacks them (before 10.8), or in the development environment, the
// pointers stay null and the pixel accessors give the sizes in points.
#include "DisplayServices.h"

CFBundleRef ApplicationServicesFramework = nullptr;
CGDisplayModeSizeFunction myCGDisplayModeGetPixelWidth = nullptr;
CGDisplayModeSizeFunction myCGDisplayModeGetPixelHeight = nullptr;

// Loads ApplicationServices (kept for the process) and looks up the pixel-size functions.
void LoadCGDisplayModeFunctions(void)
{
    ApplicationServicesFramework = LoadFrameworkBundle(CFSTR("ApplicationServices.framework"));
    if (ApplicationServicesFramework == nullptr)
        return;
    myCGDisplayModeGetPixelWidth =
        reinterpret_cast<CGDisplayModeSizeFunction>(CFBundleGetFunctionPointerForName(
            ApplicationServicesFramework, CFSTR("CGDisplayModeGetPixelWidth")));
    myCGDisplayModeGetPixelHeight =
        reinterpret_cast<CGDisplayModeSizeFunction>(CFBundleGetFunctionPointerForName(
            ApplicationServicesFramework, CFSTR("CGDisplayModeGetPixelHeight")));
}
