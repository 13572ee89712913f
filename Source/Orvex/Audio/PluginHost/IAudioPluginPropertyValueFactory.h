#pragma once

#include "Orvex/Containers/IConstIterator.h"

namespace Orvex::DataModel::Objects
{
class IDynamicPropertyValue;
}

namespace Orvex::Audio::PluginHost
{

// One plug-in of a module file (one sub-plug-in of a shell), able to make the
// property value that hosts it.
class IAudioPluginPropertyValueFactory
{
public:
    virtual const char* GetName() const = 0;
    // A new value holding the loaded plug-in (the caller owns it), or null
    // when it cannot be loaded.
    virtual DataModel::Objects::IDynamicPropertyValue* CreateValue() const = 0;
    virtual IAudioPluginPropertyValueFactory* Clone() const = 0;
    virtual ~IAudioPluginPropertyValueFactory() = default;
};

using IAudioPluginFactoryIterator = Containers::IConstIterator<IAudioPluginPropertyValueFactory>;

} // namespace Orvex::Audio::PluginHost
