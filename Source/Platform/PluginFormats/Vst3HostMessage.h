#pragma once

#include "Platform/PluginFormats/Vst3FObject.h"
#include "Platform/PluginFormats/Vst3Host.h"

#include <string>

namespace Steinberg::Vst
{

class HostAttributeList;

// The host's message between a component and its controller: an id text and
// an attribute list, made on first request and owned by the message (the
// pointer getAttributes gives carries no reference of the caller's).
// Counted (FObject). Not thread-safe.
class HostMessage : public FObject, public IMessage
{
public:
    static constexpr const char8* kClassName = "HostMessage";

    HostMessage() = default;

    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
    uint32 PLUGIN_API addRef() override { return FObject::addRef(); }
    uint32 PLUGIN_API release() override { return FObject::release(); }
    FIDString isA() const override { return kClassName; }
    bool isTypeOf(FIDString name, bool askBaseClass = true) const override
    {
        return IsTypeOfClass(name, kClassName, askBaseClass);
    }

    // Null while no id was set.
    FIDString PLUGIN_API getMessageID() override;
    void PLUGIN_API setMessageID(FIDString id) override;
    IAttributeList* PLUGIN_API getAttributes() override;

private:
    ~HostMessage() override;

    std::string m_id;
    bool m_hasId = false;
    HostAttributeList* m_attributes = nullptr;
};

} // namespace Steinberg::Vst
