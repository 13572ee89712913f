// The VST3 binary interface, as hosts and plug-ins on Linux share it: every
// interface, record and constant that our hosting and our player use. The
// helpers built over it (counted objects, streams, event and parameter lists,
// host objects) have headers of their own beside this one.
#pragma once

#include "Platform/PluginFormats/Vst3Base.h"
#include "Platform/PluginFormats/Vst3Controller.h"
#include "Platform/PluginFormats/Vst3Host.h"
#include "Platform/PluginFormats/Vst3Processing.h"
#include "Platform/PluginFormats/Vst3View.h"
