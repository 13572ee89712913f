/*
 * Publishes the player package as a single VST3 class and creates its instances. The package
 * metadata is turned once into the factory and class descriptions, which are then registered with
 * whichever factory object is current. That object is shared through g_factory, and FactoryMutex
 * guards both handing it out and dropping it. Instances come from CreateVST3PlugInstance, which
 * the factory calls through the pointer it was registered with.
 */
#include "Common/OrvexExt/VST3Plugin/VST3PluginFactory.h"

#include "Common/OrvexExt/VST3Plugin/CVST3Plug.h"
#include "Common/OrvexExt/VST3Plugin/VST3Categories.h"
#include "Filters/CHlvPlayerProject.h"
#include "Filters/Player/Module/PlayerModule.h"
#include "Orvex/Audio/Plugin/CAudioPluginInternals.h"
#include "Orvex/Audio/Plugin/IPluginGUI.h"
#include "Orvex/Audio/Plugin/PluginDefinition.h"
#include "Platform/PluginFormats/Vst3Factory.h"
#include "Platform/PluginFormats/Vst3Processing.h"

#include <cstring>
#include <mutex>

namespace OrvexExt::VST3Plugin
{

namespace
{

// A function-local static is built on first use, so the mutex exists however early in the module's
// life the first call comes.
std::mutex& FactoryMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Declared ahead because release() below assigns g_factory from inside the class.
class CPlayerPluginFactory;
CPlayerPluginFactory* g_factory = nullptr;

// The module's factory: its last release also forgets it, under the lock
// that GetVST3PluginFactory takes, so a later call makes a new one.
class CPlayerPluginFactory : public Steinberg::CPluginFactory
{
public:
    using Steinberg::CPluginFactory::CPluginFactory;

    Steinberg::uint32 PLUGIN_API release() override
    {
        // The count must drop and the pointer be cleared under one lock. Otherwise
        // GetVST3PluginFactory could find g_factory still set and add a reference to an object
        // already being destroyed.
        const std::lock_guard<std::mutex> lock(FactoryMutex());
        const Steinberg::uint32 remaining = Steinberg::CPluginFactory::release();
        // The base release deletes the object at zero, so from here on only the local count and
        // the global are used, no member.
        if (remaining == 0)
            g_factory = nullptr;
        return remaining;
    }
};

Steinberg::PClassInfo2 MakeClassInfo()
{
    const auto& metadata = PluginsFilters::GetPlayerPackage().metadata;
    const auto& product = metadata.productInfo;
    Steinberg::PClassInfo2 info{};
    // 32 hexadecimal digits and the closing NUL, the form FUID::fromString reads.
    char guid[33] = {};
    PluginsFilters::GuidToText(metadata.identification.guid, guid);
    Steinberg::FUID cid;
    cid.fromString(guid);
    // Hosts find the class again by this id, so a changed package GUID makes saved projects look
    // for a plug-in that is no longer there.
    std::memcpy(info.cid, cid.toTUID(), sizeof(Steinberg::TUID));
    info.cardinality = Steinberg::PClassInfo::kManyInstances;
    Steinberg::CopyToField(info.category, sizeof(info.category), Steinberg::Vst::kVstAudioEffectClass);
    Steinberg::CopyToField(info.name, sizeof(info.name), product.GetName());
    info.classFlags = 0;
    Steinberg::CopyToField(info.subCategories, sizeof(info.subCategories), GetCategoryName(product.GetCategory()));
    Steinberg::CopyToField(info.vendor, sizeof(info.vendor), product.GetManufacturer());
    Steinberg::CopyToField(info.version, sizeof(info.version), product.GetVersion());
    Steinberg::CopyToField(info.sdkVersion, sizeof(info.sdkVersion), Steinberg::Vst::kVstVersionString);
    return info;
}

Steinberg::PFactoryInfo MakeFactoryInfo()
{
    Steinberg::PFactoryInfo info{};
    Steinberg::CopyToField(info.vendor, sizeof(info.vendor),
                           PluginsFilters::GetPlayerPackage().metadata.productInfo.GetManufacturer());
    info.flags = Steinberg::PFactoryInfo::kUnicode;
    return info;
}

} // namespace

Steinberg::FUnknown* CreateVST3PlugInstance(void* /*context*/)
{
    if (!PluginsFilters::CheckPackageLoaded())
        return nullptr;
    Orvex::Audio::Plugin::PluginDefinition definition;
    OrvexExt::GetPluginDefinition(definition);
    auto& settings = Orvex::Audio::Plugin::CAudioPluginInternals::GetStaticSettings(definition.packageInfo);
    auto* plug = new CVST3Plug(definition, settings);
    // Going through IComponent fixes which interface's FUnknown the factory receives.
    return static_cast<Steinberg::Vst::IComponent*>(plug);
}

Steinberg::IPluginFactory* GetVST3PluginFactory()
{
    // Built once per module load, registered with every new factory.
    static const Steinberg::PFactoryInfo factoryInfo = MakeFactoryInfo();
    // The language runs each of these initialisers once even under concurrent calls, so they can
    // stand before the lock.
    static const Steinberg::PClassInfo2 classInfo = MakeClassInfo();
    const std::lock_guard<std::mutex> lock(FactoryMutex());
    if (g_factory != nullptr)
    {
        g_factory->addRef();
        return g_factory;
    }
    // A new factory starts with one reference, which belongs to the caller; only the branch above
    // has to add one. The class is registered before the lock is released, so no other caller gets
    // a factory without it.
    g_factory = new CPlayerPluginFactory(factoryInfo);
    g_factory->registerClass(classInfo, &CreateVST3PlugInstance);
    return g_factory;
}

} // namespace OrvexExt::VST3Plugin
