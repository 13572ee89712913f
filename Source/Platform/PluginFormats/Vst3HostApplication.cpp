/*
 * Answers what a plug-in asks of its host context: which interfaces it offers, its name, new
 * messages and attribute lists, and which plug-in interfaces the host supports. The supported list
 * is filled by the constructor and extended by addPlugInterfaceSupported; isPlugInterfaceSupported
 * only searches it.
 */
#include "Platform/PluginFormats/Vst3HostApplication.h"

#include "Platform/PluginFormats/Vst3Controller.h"
#include "Platform/PluginFormats/Vst3FObject.h"
#include "Platform/PluginFormats/Vst3HostAttributeList.h"
#include "Platform/PluginFormats/Vst3HostMessage.h"

#include <new>

namespace Steinberg::Vst
{

HostApplication::HostApplication()
    : m_supported{IComponent::iid,       IAudioProcessor::iid, IEditController::iid, IConnectionPoint::iid,
                  IUnitInfo::iid,        IMidiMapping::iid,    IEditController2::iid}
{
}

tresult PLUGIN_API HostApplication::queryInterface(const TUID iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;
    // Both base interfaces derive from FUnknown, so a plain cast to it would be ambiguous.
    // Answering FUnknown through IHostApplication each time also gives one stable pointer by which
    // callers can compare identity.
    if (FUnknown::iid.equals(iid) || IHostApplication::iid.equals(iid))
        return ReturnInterface(static_cast<IHostApplication*>(this), obj);
    if (IPlugInterfaceSupport::iid.equals(iid))
        return ReturnInterface(static_cast<IPlugInterfaceSupport*>(this), obj);
    *obj = nullptr;
    return kNoInterface;
}

tresult PLUGIN_API HostApplication::getName(String128 name)
{
    if (name == nullptr)
        return kInvalidArgument;
    // 128 counts characters, not bytes, and has to match the length of String128.
    CopyToField(name, 128, "VST3 Host");
    return kResultOk;
}

tresult PLUGIN_API HostApplication::createInstance(TUID cid, TUID iid, void** obj)
{
    if (obj == nullptr)
        return kInvalidArgument;
    *obj = nullptr;
    if (IMessage::iid.equals(cid) && IMessage::iid.equals(iid))
    {
        // A throwing new would send an exception across the plug-in's binary interface; the null
        // result becomes kOutOfMemory instead, with obj already null.
        auto* message = new (std::nothrow) HostMessage;
        if (message == nullptr)
            return kOutOfMemory;
        *obj = static_cast<IMessage*>(message);
        return kResultOk;
    }
    if (IAttributeList::iid.equals(cid) && IAttributeList::iid.equals(iid))
    {
        auto* list = new (std::nothrow) HostAttributeList;
        if (list == nullptr)
            return kOutOfMemory;
        *obj = static_cast<IAttributeList*>(list);
        return kResultOk;
    }
    return kResultFalse;
}

tresult PLUGIN_API HostApplication::isPlugInterfaceSupported(const TUID iid)
{
    for (const FUID& supported : m_supported)
        if (supported.equals(iid))
            return kResultOk;
    return kResultFalse;
}

void HostApplication::addPlugInterfaceSupported(const FUID& iid)
{
    // Duplicates are harmless: the search stops at the first match.
    m_supported.push_back(iid);
}

} // namespace Steinberg::Vst
