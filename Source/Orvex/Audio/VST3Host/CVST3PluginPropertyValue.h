#pragma once

#include "Orvex/Audio/PluginHost/TPluginFilePropertyValue.h"
#include "Platform/PluginFormats/Vst3Base.h"

#include <string>

namespace Orvex::Audio::VST3Host
{

class CVST3PluginAdapter;
class CVST3StateData;

// The VST3 side of a hosted plug-in value: a `.vst3` bundle (one file to the
// folder search) and the class ID of one of its audio classes, loaded through
// CVST3PluginAdapter::Create; the ID is stored as its 32-digit text.
struct SVST3PluginFormat
{
    using ID = Steinberg::FUID;
    using Adapter = CVST3PluginAdapter;
    using StateData = CVST3StateData;

    static constexpr const char* kClassGUID = "{F3E2022D-A285-4F68-9D9A-9BD01C3C1479}";
    static constexpr const char* kType = "vst3";
    static constexpr const char* kExtension = "vst3";
    static constexpr bool kBundles = true;
    static constexpr bool kIDRequired = true;

    static std::string GetDefaultFolders();
    static PluginHost::CPluginPathCache& GetPathCache();
    static Adapter* Create(const char* path, const ID& id);
    static ID GetLoadedID(const Adapter&, const ID& requested) { return requested; }
    static bool HoldsPlugin(const char* path, const ID& id);
    static std::string GetIDText(const ID& id);
    static void WriteID(Serialization::IWriteDataStream& stream, const char* key, const ID& id);
    // Present but not 32 hexadecimal digits: the ID stays as it was.
    static bool ReadID(const Serialization::IReadDataStream& stream, const char* key, ID& id);
};

// A hosted VST3 plug-in as a custom property value: saved relative to the
// VST3 plug-in folders, found after a move or rename by its class ID, its
// state kept while it cannot be loaded. It reads no preferences.
class CVST3PluginPropertyValue : public PluginHost::TPluginFilePropertyValue<SVST3PluginFormat>
{
public:
    static const char* GetStaticClassGUID() { return SVST3PluginFormat::kClassGUID; }
    // The object factory's class name and GUID.
    static const char* GetStaticTypeName() { return "CVST3PluginPropertyValue"; }
    static const char* GetStaticTypeGUID() { return GetStaticClassGUID(); }
    static constexpr const char* kExtension = SVST3PluginFormat::kExtension;

    CVST3PluginPropertyValue();
    CVST3PluginPropertyValue(const CVST3PluginPropertyValue& other);
    ~CVST3PluginPropertyValue() override;

    DataModel::Objects::IDynamicPropertyValue* Clone() const override;
    const char* GetClassGUID() const override { return GetStaticClassGUID(); }

    void ConnectPreferences(Runtime::INamedObjectsFactory*) override {}
    void DisconnectPreferences() override {}
};

} // namespace Orvex::Audio::VST3Host
