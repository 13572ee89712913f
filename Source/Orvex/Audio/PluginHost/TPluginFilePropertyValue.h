#pragma once

#include "Orvex/Audio/PluginHost/CAudioPluginPropertyValue.h"
#include "Orvex/Core/CCharString.h"
#include "Orvex/CoreUtilities/TStringVector.h"

#include <memory>

namespace Orvex::Serialization
{
class IReadDataStream;
class IWriteDataStream;
} // namespace Orvex::Serialization

namespace Orvex::Audio::PluginHost
{

class CPluginPathCache;

// What the VST 2 and VST3 values share: a hosted plug-in named by its module
// file and an ID within it, loaded through the format's adapter (so through
// its load check), saved relative to the format's plug-in folders, found
// again after a move (the same name anywhere in the folders, else a similar
// name holding the same ID; each move remembered in the format's path
// cache), and its state kept while it cannot be loaded so that saving again
// loses nothing.
//
// TFormat gives the types ID, Adapter (a Plugin::IAudioPlugin made by
// Create) and StateData (the state kept without a plug-in), and:
//   kClassGUID, kType, kExtension; kBundles (a module is a folder);
//   kIDRequired (a stored value without its ID is incomplete);
//   GetDefaultFolders(), GetPathCache();
//   Create(path, id) -> new Adapter or null;
//   GetLoadedID(adapter, requested) -> the ID the loaded plug-in answers to;
//   HoldsPlugin(path, id) -> whether that module holds the plug-in;
//   GetIDText(id) -> the ID as the state object's key suffix;
//   WriteID(stream, key, id); ReadID(stream, key, id) -> whether the key was
//   there (id changed only by a readable value).
//
// Loading runs on the thread that reads the state or runs the action (the GUI
// thread); the path caches are process-wide.
template <typename TFormat>
class TPluginFilePropertyValue : public CAudioPluginPropertyValue
{
public:
    using ID = typename TFormat::ID;
    using Adapter = typename TFormat::Adapter;
    using StateData = typename TFormat::StateData;

    ~TPluginFilePropertyValue() override;

    // Also the same format, path (byte for byte) and ID.
    bool IsEqual(const DataModel::Objects::IDynamicPropertyValue& other) const override;
    const void* GetObject(const char* key) const override;
    void* GetObject(const char* key) override;

    // The loaded plug-in's name, else the stored one, else the file name.
    Core::CCharString GetPluginName() const override;

    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

    // Loads the plug-in of that file and ID; whether one is loaded afterwards.
    bool Load(const char* path, const ID& id);
    // The same plug-in (same ID) from another file.
    bool Reload(const char* path);
    // Installs a plug-in (taken over) or none; unloading keeps the state.
    void SetPlugin(Adapter* adapter, const char* path, const ID& id);

    // The plug-in folders, searched in order.
    virtual CoreUtilities::TStringVector<> GetFolders() const;
    const Core::CCharString& GetPath() const { return m_path; }
    const ID& GetPluginID() const { return m_id; }
    bool HasSavedState() const { return m_savedState != nullptr; }

protected:
    TPluginFilePropertyValue();
    TPluginFilePropertyValue(const TPluginFilePropertyValue& other);

    Adapter* GetAdapter() const;

private:
    // Finds a moved file for the missing path; the path changes on success.
    void FindMoved(const CoreUtilities::TStringVector<>& folders, Core::CCharString& path, const ID& id) const;

    Core::CCharString m_path;
    Core::CCharString m_name;
    ID m_id{};
    std::unique_ptr<StateData> m_savedState;
};

} // namespace Orvex::Audio::PluginHost
