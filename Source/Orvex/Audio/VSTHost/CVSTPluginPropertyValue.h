#pragma once

#include "Orvex/Audio/PluginHost/CAudioPluginPropertyValue.h"
#include "Orvex/Core/CCharString.h"
#include "Orvex/CoreUtilities/TStringVector.h"

#include <cstdint>
#include <memory>

namespace Orvex::Audio::VSTHost
{

class CVSTPluginAdapter;
class CVSTStateData;

// A hosted VST 2 plug-in as a custom property value: its file and ID, loaded
// through CreateVSTPluginAdapter (so through the load check), saved relative
// to the VST 2 plug-in folders, found again after a move (same name anywhere
// in the folders, else a similar name holding the same ID), and its state
// kept while it cannot be loaded so that saving again loses nothing.
// Loading runs on the thread that reads the state or runs the action (the GUI
// thread); the path cache is process-wide.
class CVSTPluginPropertyValue : public PluginHost::CAudioPluginPropertyValue
{
public:
    static const char* GetStaticClassGUID() { return "{37B3E375-2258-4189-8507-350088B68F4C}"; }
    // The object factory's class name and GUID.
    static const char* GetStaticTypeName() { return "CVSTPluginPropertyValue"; }
    static const char* GetStaticTypeGUID() { return GetStaticClassGUID(); }
    static constexpr const char* kExtension = "so";

    CVSTPluginPropertyValue();
    CVSTPluginPropertyValue(const CVSTPluginPropertyValue& other);
    ~CVSTPluginPropertyValue() override;

    DataModel::Objects::IDynamicPropertyValue* Clone() const override;
    // Also the same path, byte for byte, and the same ID.
    bool IsEqual(const DataModel::Objects::IDynamicPropertyValue& other) const override;
    const char* GetClassGUID() const override { return GetStaticClassGUID(); }
    const void* GetObject(const char* key) const override;
    void* GetObject(const char* key) override;

    // The loaded effect's name, else the stored one, else the file name.
    Core::CCharString GetPluginName() const override;

    // The folders come from the default VST 2 folder list.
    // TODO: read the preferences' folder list once its capture-string
    // interface is declared to this library.
    void ConnectPreferences(Runtime::INamedObjectsFactory*) override {}
    void DisconnectPreferences() override {}

    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

    // Loads the plug-in of that file and shell ID (0 for a plain module);
    // whether one is loaded afterwards.
    bool Load(const char* path, std::int32_t id);
    // The same plug-in (same ID) from another file.
    bool Reload(const char* path);
    // Installs a plug-in (taken over) or none; unloading keeps the state.
    void SetPlugin(CVSTPluginAdapter* adapter, const char* path, std::int32_t id);

    CoreUtilities::TStringVector<> GetFolders() const;
    const Core::CCharString& GetPath() const { return m_path; }
    std::int32_t GetPluginID() const { return m_id; }
    bool HasSavedState() const { return m_savedState != nullptr; }

private:
    CVSTPluginAdapter* GetAdapter() const;
    // Finds a moved file for the missing path; the path changes on success.
    void FindMoved(const CoreUtilities::TStringVector<>& folders, Core::CCharString& path, std::int32_t id) const;

    Core::CCharString m_path;
    Core::CCharString m_name;
    std::int32_t m_id = 0;
    std::unique_ptr<CVSTStateData> m_savedState;
};

} // namespace Orvex::Audio::VSTHost
