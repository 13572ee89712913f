#pragma once

#include "Orvex/Audio/PluginHost/TPluginFilePropertyValue.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace Orvex::Audio::VSTHost
{

class CVSTPluginAdapter;
class CVSTStateData;

// The VST 2 side of a hosted plug-in value: a shared object and the effect's
// `uniqueID` (the ID that selects a shell's sub-plug-in; 0 asks for a plain
// module's only effect), loaded through CreateVSTPluginAdapter.
struct SVSTPluginFormat
{
    using ID = std::int32_t;
    using Adapter = CVSTPluginAdapter;
    using StateData = CVSTStateData;

    static constexpr const char* kClassGUID = "{37B3E375-2258-4189-8507-350088B68F4C}";
    static constexpr const char* kType = "vst";
    static constexpr const char* kExtension = "so";
    static constexpr bool kBundles = false;
    static constexpr bool kIDRequired = false;

    static std::string GetDefaultFolders();
    static PluginHost::CPluginPathCache& GetPathCache();
    static Adapter* Create(const char* path, ID id);
    static ID GetLoadedID(const Adapter& adapter, ID requested);
    static bool HoldsPlugin(const char* path, ID id);
    static std::string GetIDText(ID id) { return std::to_string(id); }
    static void WriteID(Serialization::IWriteDataStream& stream, const char* key, ID id);
    static bool ReadID(const Serialization::IReadDataStream& stream, const char* key, ID& id);
};

// A hosted VST 2 plug-in as a custom property value: saved relative to the
// VST 2 plug-in folders, found after a move or rename by its ID, its state
// kept while it cannot be loaded.
class CVSTPluginPropertyValue : public PluginHost::TPluginFilePropertyValue<SVSTPluginFormat>
{
public:
    static const char* GetStaticClassGUID() { return SVSTPluginFormat::kClassGUID; }
    // The object factory's class name and GUID.
    static const char* GetStaticTypeName() { return "CVSTPluginPropertyValue"; }
    static const char* GetStaticTypeGUID() { return GetStaticClassGUID(); }
    static constexpr const char* kExtension = SVSTPluginFormat::kExtension;

    CVSTPluginPropertyValue();
    CVSTPluginPropertyValue(const CVSTPluginPropertyValue& other);
    ~CVSTPluginPropertyValue() override;

    DataModel::Objects::IDynamicPropertyValue* Clone() const override;
    const char* GetClassGUID() const override { return GetStaticClassGUID(); }

    // Links the preferences' plug-in folder list (the first text of
    // "vst_plugins_paths", "vst_plugins_paths_x64", "vst_plugins_path",
    // "vst_plugins_path_x64" they give); nothing when a link is held or none
    // of them exists. The preferences must outlive the link; copies share it.
    void ConnectPreferences(Runtime::INamedObjectsFactory* preferences) override;
    void DisconnectPreferences() override;

    // The linked preference's list (';'-separated), else the default VST 2
    // folders. Reads the preference under the value's lock.
    CoreUtilities::TStringVector<> GetFolders() const override;
    bool HasPreferencesLink() const;

private:
    class CPreferencesLink;

    mutable std::mutex m_lock;
    std::shared_ptr<CPreferencesLink> m_preferences;
};

} // namespace Orvex::Audio::VSTHost
