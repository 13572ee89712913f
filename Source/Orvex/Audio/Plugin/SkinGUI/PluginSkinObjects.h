#pragma once

namespace Orvex::AppEngine
{
class ISkinModel;
class ISkinModelExposure;
} // namespace Orvex::AppEngine

namespace Orvex::Containers
{
class INamedAttributes;
}

namespace Orvex::Core
{
class ICommand;
class IRefreshTime;
} // namespace Orvex::Core

namespace Orvex::Runtime
{
class CDynamicObject;
}

namespace Orvex::Audio::Plugin
{
class IPluginGUIConnections;

// The running plug-in as a skin sees it: its "dsp." and "midi." model objects
// and its "PLUGIN_" markup constants, built over one connections record. GUI
// thread (the model's): the objects read the plug-in's values on the model's
// timer, never on the audio thread.

// Registers the plug-in's objects in the model, which owns every object,
// proxy and command connection made here; only the ids the exposure accepts
// (null: all). Change command 1 goes to the value changes of every writable
// object, change command 2 likewise except input parameters of value type 3;
// the MIDI commands to those of the MIDI input and output settings. Any
// command may be null. poll makes the parameter proxies read their sources on
// every tick; values without an event of their own are always polled. A
// missing source only omits its objects.
void RegisterPluginObjects(const IPluginGUIConnections& connections, AppEngine::ISkinModel& model,
                           AppEngine::ISkinModelExposure* exposure, Core::ICommand* changed,
                           Core::ICommand* changedExceptTriggers, Core::ICommand* midiInputChanged,
                           Core::ICommand* midiOutputChanged, bool poll);

// Writes the plug-in's constants, as decimal or plain texts, into the table
// (a name written before is replaced).
void DefinePluginConstants(const IPluginGUIConnections& connections, Containers::INamedAttributes& constants);

// Publishes the object's refresh period in the dynamic object; not owned.
bool AddRefreshTimeObject(Runtime::CDynamicObject& object, Core::IRefreshTime& refreshTime);

} // namespace Orvex::Audio::Plugin
