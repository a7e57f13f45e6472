// Fixture class definitions that stand in for the bundle's five classes in the frame tests.
#ifndef FIXTURE_CLASSES_H
#define FIXTURE_CLASSES_H

#include "DisplayClasses.h"
#include "REALplugin.h"

extern REALevent gFixtureEvents[1];
extern REALproperty gFixtureProperties[1];
extern REALmethodDefinition gFixtureMethods[2];
extern REALconstant gFixtureConstants[2];
extern REALmethodDefinition gFixtureSharedMethods[1];
extern REALproperty gFixtureSharedProperties[1];

// How often the start sequence ran the fixtures' late binding.
extern int gFixtureLateBindingRuns;

// The names the fixtures register under, in registration order.
extern const char *const kFixtureClassNames[5];

#endif
