#pragma once

#include "Orvex/Serialization/ISerializable.h"

namespace Orvex::Core
{
class IEventProvider;
}

namespace Orvex::Audio::Plugin
{
class IPluginGUIConnections;

// The user interface of one plug-in instance, as the internals see it. Its
// own state is the "GUI" part of the plug-in state.
class IPluginGUI : public virtual Serialization::ISerializable
{
public:
    // The instance's connections; null when the instance goes away. The GUI
    // keeps its own copy.
    virtual void SetConnections(const IPluginGUIConnections* connections) = 0;
    // A plug-in state is being read; both run on the GUI thread (posted there
    // when called elsewhere).
    virtual void BeginStateLoad() = 0;
    virtual void EndStateLoad() = 0;
    // Fires when the GUI's own saved state changed.
    virtual Core::IEventProvider& GetStateEvent() = 0;
};

} // namespace Orvex::Audio::Plugin
