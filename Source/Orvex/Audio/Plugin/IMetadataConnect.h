#pragma once

#include "Orvex/Runtime/TypeGUIDs.h"

namespace Orvex::Runtime
{
class INamedObjectsFactory;
}

namespace Orvex::Audio::Plugin
{

// A value that takes named objects from the metadata of the property that
// holds it (for instance a configurator of its audio settings).
class IMetadataConnect
{
public:
    // source: not owned; it outlives the connection (until DisconnectMetadata).
    virtual void ConnectMetadata(Runtime::INamedObjectsFactory* source) = 0;
    virtual void DisconnectMetadata() = 0;
    virtual ~IMetadataConnect() = default;

    static const char* GetStaticTypeGUID() { return Runtime::GUIDs::Interface::IMetadataConnect; }
};

} // namespace Orvex::Audio::Plugin
