// What a VST3 host offers its plug-ins: the host context, the interfaces it
// supports, messages with their attribute lists and the connection points
// through which a component and its controller talk.
#pragma once

#include "Platform/PluginFormats/Vst3Base.h"

namespace Steinberg::Vst
{

using AttrID = const char8*;

class IAttributeList : public FUnknown
{
public:
    virtual tresult PLUGIN_API setInt(AttrID id, int64 value) = 0;
    virtual tresult PLUGIN_API getInt(AttrID id, int64& value) = 0;
    virtual tresult PLUGIN_API setFloat(AttrID id, double value) = 0;
    virtual tresult PLUGIN_API getFloat(AttrID id, double& value) = 0;
    virtual tresult PLUGIN_API setString(AttrID id, const TChar* string) = 0;
    virtual tresult PLUGIN_API getString(AttrID id, TChar* string, uint32 sizeInBytes) = 0;
    virtual tresult PLUGIN_API setBinary(AttrID id, const void* data, uint32 sizeInBytes) = 0;
    virtual tresult PLUGIN_API getBinary(AttrID id, const void*& data, uint32& sizeInBytes) = 0;

    static constexpr FUID iid{0x1E5F0AEB, 0xCC7F4533, 0xA2544011, 0x38AD5EE4};

protected:
    ~IAttributeList() = default;
};

class IMessage : public FUnknown
{
public:
    virtual FIDString PLUGIN_API getMessageID() = 0;
    virtual void PLUGIN_API setMessageID(FIDString id) = 0;
    virtual IAttributeList* PLUGIN_API getAttributes() = 0;

    static constexpr FUID iid{0x936F033B, 0xC6C047DB, 0xBB0882F8, 0x13C1E613};

protected:
    ~IMessage() = default;
};

class IConnectionPoint : public FUnknown
{
public:
    virtual tresult PLUGIN_API connect(IConnectionPoint* other) = 0;
    virtual tresult PLUGIN_API disconnect(IConnectionPoint* other) = 0;
    virtual tresult PLUGIN_API notify(IMessage* message) = 0;

    static constexpr FUID iid{0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1};

protected:
    ~IConnectionPoint() = default;
};

class IHostApplication : public FUnknown
{
public:
    virtual tresult PLUGIN_API getName(String128 name) = 0;
    // Creates a host object (a message, an attribute list) by class and
    // interface identifier.
    virtual tresult PLUGIN_API createInstance(TUID cid, TUID iid, void** obj) = 0;

    static constexpr FUID iid{0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5};

protected:
    ~IHostApplication() = default;
};

class IPlugInterfaceSupport : public FUnknown
{
public:
    virtual tresult PLUGIN_API isPlugInterfaceSupported(const TUID iid) = 0;

    static constexpr FUID iid{0x4FB58B9E, 0x9EAA4E0F, 0xAB361C1C, 0xCCB56FEA};

protected:
    ~IPlugInterfaceSupport() = default;
};

} // namespace Steinberg::Vst
