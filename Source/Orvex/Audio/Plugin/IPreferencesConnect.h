#pragma once

#include "Orvex/Runtime/TypeGUIDs.h"

namespace Orvex::Runtime
{
class INamedObjectsFactory;
}

namespace Orvex::Audio::Plugin
{

// A value that reads the user's preferences from named objects of the host.
class IPreferencesConnect
{
public:
    // preferences: not owned; it outlives the connection (until
    // DisconnectPreferences).
    virtual void ConnectPreferences(Runtime::INamedObjectsFactory* preferences) = 0;
    virtual void DisconnectPreferences() = 0;
    virtual ~IPreferencesConnect() = default;

    static const char* GetStaticTypeGUID() { return Runtime::GUIDs::Interface::IPreferencesConnect; }
};

} // namespace Orvex::Audio::Plugin
