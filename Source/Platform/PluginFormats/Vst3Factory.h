// The class factory a VST3 module hands its host: the factory information,
// the classes registered with their creation functions, and instances made
// on request. Works for IPluginFactory, IPluginFactory2 and IPluginFactory3
// (whose unicode class information carries the same texts, widened).
#pragma once

#include "Platform/PluginFormats/Vst3Base.h"

#include <atomic>
#include <vector>

namespace Steinberg
{

// Makes a new object with one reference (the creator's), or null.
using CreateFunction = FUnknown* (*)(void* context);

class CPluginFactory : public IPluginFactory3
{
public:
    // Starts with one reference, the creator's; the last release deletes it.
    explicit CPluginFactory(const PFactoryInfo& info);
    virtual ~CPluginFactory() = default;
    CPluginFactory(const CPluginFactory&) = delete;
    CPluginFactory& operator=(const CPluginFactory&) = delete;

    // Adds a class; false for a null creation function.
    bool registerClass(const PClassInfo2& info, CreateFunction create, void* context = nullptr);
    bool isClassRegistered(const FUID& cid) const;

    tresult PLUGIN_API queryInterface(const TUID iid, void** obj) override;
    uint32 PLUGIN_API addRef() override;
    uint32 PLUGIN_API release() override;

    tresult PLUGIN_API getFactoryInfo(PFactoryInfo* info) override;
    int32 PLUGIN_API countClasses() override;
    tresult PLUGIN_API getClassInfo(int32 index, PClassInfo* info) override;
    // Runs the class's creation function, asks the new object for the
    // interface and releases the creation reference: the caller holds the
    // reference of the query alone. kInvalidArgument for null arguments,
    // kNoInterface (obj null) for an unknown class, a failed creation or an
    // interface the object does not offer.
    tresult PLUGIN_API createInstance(FIDString cid, FIDString iid, void** obj) override;
    tresult PLUGIN_API getClassInfo2(int32 index, PClassInfo2* info) override;
    tresult PLUGIN_API getClassInfoUnicode(int32 index, PClassInfoW* info) override;
    // The factory keeps no host context.
    tresult PLUGIN_API setHostContext(FUnknown* context) override;

private:
    struct ClassEntry
    {
        PClassInfo2 info;
        CreateFunction create;
        void* context;
    };

    const ClassEntry* FindEntry(int32 index) const;

    PFactoryInfo m_info;
    std::vector<ClassEntry> m_classes;
    std::atomic<uint32> m_refCount{1};
};

} // namespace Steinberg
