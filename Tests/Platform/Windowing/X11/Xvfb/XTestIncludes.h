#pragma once

// XTest for the tests' input, after the back end's Xlib headers withdrew the
// Bool and Status macros that XTest's own headers still need.
#include "Platform/Windowing/X11/XlibIncludes.h"

#define Bool int
#define Status int
#include <X11/extensions/XTest.h>
#undef Bool
#undef Status
