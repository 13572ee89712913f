/*
 * Holds a message's id and creates its attribute list when first asked for, so a message without
 * attributes never allocates one.
 */
#include "Platform/PluginFormats/Vst3HostMessage.h"

#include "Platform/PluginFormats/Vst3HostAttributeList.h"

#include <new>

namespace Steinberg::Vst
{

HostMessage::~HostMessage()
{
    // Gives up the message's own reference; a list that someone else has added a reference to
    // outlives the message.
    if (m_attributes != nullptr)
        m_attributes->release();
}

tresult PLUGIN_API HostMessage::queryInterface(const TUID iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;
    if (IMessage::iid.equals(iid))
        return ReturnInterface(static_cast<IMessage*>(this), obj);
    return FObject::queryInterface(iid, obj);
}

FIDString PLUGIN_API HostMessage::getMessageID()
{
    return m_hasId ? m_id.c_str() : nullptr;
}

void PLUGIN_API HostMessage::setMessageID(FIDString id)
{
    // A null id unsets the id, so getMessageID answers null again.
    m_hasId = id != nullptr;
    m_id = id != nullptr ? id : "";
}

IAttributeList* PLUGIN_API HostMessage::getAttributes()
{
    // A failed allocation returns null and leaves the member null, so the next call tries again.
    if (m_attributes == nullptr)
        m_attributes = new (std::nothrow) HostAttributeList;
    return m_attributes;
}

} // namespace Steinberg::Vst
