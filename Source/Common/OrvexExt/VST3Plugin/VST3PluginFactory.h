#pragma once

#include "Platform/PluginFormats/Vst3Base.h"

// The module side of the VST3 player: the class factory over the module's
// exported package and the creation of instances. Built into the bundle only
// (Module/), over the module state of the player.
namespace OrvexExt::VST3Plugin
{

// The factory's creation function: a new CVST3Plug over the module's package
// as its IComponent, with one reference; null (after the player's message)
// when the package did not load. The context is ignored.
Steinberg::FUnknown* CreateVST3PlugInstance(void* context);

// The module's factory: made on the first call (and again after the host
// released the last one), else the living one with one more reference.
// Concurrent first calls make a single factory. Any thread.
Steinberg::IPluginFactory* GetVST3PluginFactory();

} // namespace OrvexExt::VST3Plugin
