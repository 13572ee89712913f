// The members of TPluginFilePropertyValue, included by the format that
// instantiates it (explicitly, in its own value's source file).
#pragma once

#include "Orvex/Audio/PluginHost/TPluginFilePropertyValue.h"

#include "Orvex/Audio/DSP/IConstFilterProductInfo.h"
#include "Orvex/Audio/PluginHost/PluginFolders.h"
#include "Orvex/Core/MTRefCountItem.h"
#include "Orvex/Core/TOwnership.h"
#include "Orvex/CoreUtilities/FolderList.h"
#include "Orvex/CoreUtilities/PathUtilities.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/ISerializable.h"
#include "Orvex/Serialization/IWriteDataStream.h"
#include "Orvex/System/FilesAndFolders.h"

#include <cstring>
#include <string>

namespace Orvex::Audio::PluginHost
{

namespace PluginFileValueDetail
{

// SerializeTo and DeSerializeFrom share these keys, so data stored under an old key is not found
// after a rename. kStateName is only the start of the state's key: the id text is appended to it.
constexpr const char* kIOMapName = "ioMap";
constexpr const char* kTypeName = "type";
constexpr const char* kPathName = "path";
constexpr const char* kIDName = "pluginID";
constexpr const char* kSavedStateName = "savedState";
constexpr const char* kStateName = "plugin";
constexpr const char* kNameName = "pluginName";

inline const char* Text(const Core::CCharString& text)
{
    return text.GetString() != nullptr ? text.GetString() : "";
}

// The state writer of the loaded plug-in or of the saved state.
class CStateWriter : public Serialization::ISerialize
{
public:
    explicit CStateWriter(const Serialization::ISerialize& state) : m_state(state) {}
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override { return m_state.SerializeTo(stream); }

private:
    const Serialization::ISerialize& m_state;
};

} // namespace PluginFileValueDetail

template <typename TFormat>
TPluginFilePropertyValue<TFormat>::TPluginFilePropertyValue() = default;

template <typename TFormat>
TPluginFilePropertyValue<TFormat>::TPluginFilePropertyValue(const TPluginFilePropertyValue& other)
    : CAudioPluginPropertyValue(other), m_path(other.m_path), m_name(other.m_name), m_id(other.m_id),
      m_savedState(other.m_savedState != nullptr ? std::make_unique<StateData>(*other.m_savedState) : nullptr)
{
}

template <typename TFormat>
TPluginFilePropertyValue<TFormat>::~TPluginFilePropertyValue() = default;

template <typename TFormat>
bool TPluginFilePropertyValue<TFormat>::IsEqual(const DataModel::Objects::IDynamicPropertyValue& other) const
{
    if (!CAudioPluginPropertyValue::IsEqual(other))
        return false;
    // The cast from void* is valid because GetObject answers this key with a pointer of exactly
    // this type. Path and id decide; name and saved state take no part in the comparison.
    const auto* value = static_cast<const TPluginFilePropertyValue*>(other.GetObject(TFormat::kClassGUID));
    return value != nullptr && std::strcmp(PluginFileValueDetail::Text(value->m_path),
                                           PluginFileValueDetail::Text(m_path)) == 0 &&
           value->m_id == m_id;
}

template <typename TFormat>
const void* TPluginFilePropertyValue<TFormat>::GetObject(const char* key) const
{
    return const_cast<TPluginFilePropertyValue*>(this)->GetObject(key);
}

template <typename TFormat>
void* TPluginFilePropertyValue<TFormat>::GetObject(const char* key)
{
    if (key != nullptr && std::strcmp(key, TFormat::kClassGUID) == 0)
        return this;
    return CAudioPluginPropertyValue::GetObject(key);
}

template <typename TFormat>
typename TFormat::Adapter* TPluginFilePropertyValue<TFormat>::GetAdapter() const
{
    PluginItem* item = GetPlugin();
    return item != nullptr ? dynamic_cast<Adapter*>(item->Get()) : nullptr;
}

template <typename TFormat>
Core::CCharString TPluginFilePropertyValue<TFormat>::GetPluginName() const
{
    // Falls back in three steps: the name the loaded plug-in reports, the name remembered from an
    // earlier load or stream, then the file name without its extension.
    if (Adapter* adapter = GetAdapter())
        return Core::CCharString(adapter->GetProductInfo().GetName());
    if (!m_name.IsEmpty())
        return m_name;
    Core::CCharString name;
    name.Attach(CoreUtilities::GetFileNameWithoutExtension(PluginFileValueDetail::Text(m_path)));
    return name;
}

template <typename TFormat>
CoreUtilities::TStringVector<> TPluginFilePropertyValue<TFormat>::GetFolders() const
{
    CoreUtilities::TStringVector<> folders;
    CoreUtilities::AddFolders(folders, TFormat::GetDefaultFolders().c_str(), ';');
    return folders;
}

// Installs adapter, or with null unloads the current plug-in but keeps path, id and state so that
// a later load can resume. A non-null adapter changes owner here, so callers must not delete it.
template <typename TFormat>
void TPluginFilePropertyValue<TFormat>::SetPlugin(Adapter* adapter, const char* path, const ID& id)
{
    const ID newID = id;
    if (adapter == nullptr)
    {
        // Created even with nothing to capture: DeSerializeFrom reads the state of a plug-in that
        // failed to load into this object.
        if (m_savedState == nullptr)
            m_savedState = std::make_unique<StateData>();
        Adapter* loaded = GetAdapter();
        // Only the same id qualifies, or one plug-in's state would be kept for another.
        if (loaded != nullptr && newID == m_id)
        {
            // Through a memory copy: the saved state keeps what the plug-in wrote.
            Serialization::CMemDataObject state;
            loaded->SerializeTo(state);
            m_savedState->DeSerializeFrom(state);
        }
    }
    m_path = Core::CCharString(path != nullptr ? path : "");
    m_id = newID;
    SetPluginItem(nullptr);
    if (adapter == nullptr)
        return;

    m_id = TFormat::GetLoadedID(*adapter, m_id);
    m_name = Core::CCharString(adapter->GetProductInfo().GetName());
    SetPluginItem(new Core::MTRefCountItem<Plugin::IAudioPlugin*, Core::TOwnership<Plugin::IAudioPlugin>>(adapter));
    // Skipped until a sample rate is known. The flag is false while a saved state waits to be read
    // in, which happens after this call.
    if (GetEffectiveAudioInit().sampleRate > 0.0)
        ApplyAudioInit(m_savedState == nullptr);
    // The saved state is handed over once and dropped; from then on the plug-in itself holds the
    // current state.
    if (m_savedState != nullptr)
    {
        adapter->DeSerializeFrom(m_savedState->GetValues());
        m_savedState.reset();
    }
}

template <typename TFormat>
bool TPluginFilePropertyValue<TFormat>::Load(const char* path, const ID& requested)
{
    ID id = requested;
    Adapter* adapter = TFormat::Create(path, id);
    if (adapter != nullptr)
    {
        id = TFormat::GetLoadedID(*adapter, id);
        // The file can yield another id than the current one; the saved state then belongs to a
        // different plug-in and must not reach this one.
        if (!(id == m_id))
            m_savedState.reset();
    }
    if (!(id == m_id))
        m_name = Core::CCharString();
    // A failed Create still goes through SetPlugin with null, which records path and id for a
    // later attempt. The result tells whether a plug-in is in place.
    SetPlugin(adapter, path, id);
    return GetPlugin() != nullptr;
}

template <typename TFormat>
bool TPluginFilePropertyValue<TFormat>::Reload(const char* path)
{
    // The candidate stays in the unique_ptr until its id is confirmed, so a failed reload deletes
    // it and leaves the current plug-in untouched.
    std::unique_ptr<Adapter> adapter(TFormat::Create(path, m_id));
    if (adapter == nullptr || !(TFormat::GetLoadedID(*adapter, m_id) == m_id))
        return false;
    const ID id = m_id;
    SetPlugin(adapter.release(), path, id);
    return true;
}

template <typename TFormat>
bool TPluginFilePropertyValue<TFormat>::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    using namespace PluginFileValueDetail;
    // Works on a copy, so m_path stays as it is. The folder search is called for what it does to
    // path; its result is ignored. The extension is cut off as well, and DeSerializeFrom adds it
    // back: a stored "Verb" becomes "Verb." plus kExtension.
    Core::CCharString path(m_path);
    CoreUtilities::ToForwardSlashes(path);
    FindFolderIndexExact(GetFolders(), path);
    Core::CCharString stored;
    stored.Attach(CoreUtilities::RemoveExtension(Text(path)));

    const std::string stateKey = kStateName + TFormat::GetIDText(m_id);
    stream.WriteObject(kIOMapName, GetIOMap());
    stream.WriteString(kTypeName, TFormat::kType);
    stream.WriteString(kPathName, Text(stored));
    TFormat::WriteID(stream, kIDName, m_id);
    Adapter* adapter = GetAdapter();
    // Also true for a missing plug-in whose saved state is held, so saving without the plug-in
    // does not lose its settings.
    stream.WriteBool(kSavedStateName, adapter != nullptr || m_savedState != nullptr);
    if (adapter != nullptr)
        stream.WriteObject(stateKey.c_str(), CStateWriter(*adapter));
    else if (m_savedState != nullptr)
        stream.WriteObject(stateKey.c_str(), CStateWriter(*m_savedState));
    stream.WriteString(kNameName, Text(GetPluginName()));
    return true;
}

// Looks for a plug-in file that is no longer at path: in the cache, then by file name, last by
// asking HoldsPlugin whether a candidate contains id. path stays as it was when nothing is found.
template <typename TFormat>
void TPluginFilePropertyValue<TFormat>::FindMoved(const CoreUtilities::TStringVector<>& folders,
                                                  Core::CCharString& path, const ID& id) const
{
    CPluginPathCache& cache = TFormat::GetPathCache();
    const std::string missing = PluginFileValueDetail::Text(path);
    std::string cached;
    // A cached answer counts only while its file exists; otherwise the search runs and may enter a
    // new one.
    if (cache.Lookup(missing, cached) && System::FileExists(cached.c_str()))
    {
        path = Core::CCharString(cached.c_str());
        return;
    }
    const char* bundles = TFormat::kBundles ? TFormat::kExtension : nullptr;
    Core::CCharString found(path);
    CPluginFileSearchCheck sameName(missing.c_str(), bundles);
    if (CoreUtilities::FindFileInFoldersRecursive(folders, found, -1, &sameName) < 0)
    {
        CPluginFileSearchCheck similar(missing.c_str(), bundles,
                                       [&id](const char* candidate) { return TFormat::HoldsPlugin(candidate, id); });
        if (CoreUtilities::FindFileInFoldersRecursive(folders, found, -1, &similar) < 0)
            return;
    }
    if (missing != PluginFileValueDetail::Text(found))
        cache.Enter(missing, PluginFileValueDetail::Text(found));
    path = found;
}

template <typename TFormat>
bool TPluginFilePropertyValue<TFormat>::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    using namespace PluginFileValueDetail;
    // An incremental stream leaves out what did not change, so a missing map, id or name there
    // means keep; in a full stream it means the default.
    const bool incremental = stream.IsIncremental();

    DSP::CProcessorIOMap map(GetIOMap());
    if (!stream.ReadObject(kIOMapName, map) && !incremental)
        map = DSP::CProcessorIOMap();
    bool mapChanged = false;
    if (map != GetIOMap())
    {
        GetEditableIOMap() = map;
        mapChanged = true;
    }

    ID id = incremental ? m_id : ID{};
    const bool hasID = TFormat::ReadID(stream, kIDName, id);
    char* text = nullptr;
    const bool hasPath = stream.ReadString(kPathName, text);
    Core::CCharString path;
    if (hasPath)
    {
        path.Attach(text);
        path.Append(".");
        path.Append(TFormat::kExtension);
        CoreUtilities::ToForwardSlashes(path);
        CoreUtilities::NormalizePath(path);
    }
    const CoreUtilities::TStringVector<> folders = GetFolders();
    if (hasPath)
        CoreUtilities::FindFileInFolders(folders, path, true, -1);
    else
        path = m_path;

    // With neither path nor id in the stream the loaded plug-in stays, as when an undo step
    // changes only its state.
    if (hasPath || hasID)
    {
        if (std::strcmp(Text(path), Text(m_path)) != 0 || !(id == m_id))
        {
            if (!System::FileExists(Text(path)))
                FindMoved(folders, path, id);
            Load(Text(path), id);
            // The new map was stored before this load, so the reload below is not needed for it.
            mapChanged = false;
        }
        if (GetPlugin() != nullptr && mapChanged && GetEffectiveAudioInit().sampleRate > 0.0)
        {
            // Copies, since SetPlugin overwrites both members. Unloading with the same id saves
            // the state, and Load gives it back to the new instance.
            const Core::CCharString loadedPath(m_path);
            const ID loadedID = m_id;
            SetPlugin(nullptr, Text(loadedPath), loadedID);
            Load(Text(loadedPath), loadedID);
        }
    }

    bool stateRead = true;
    bool savedState = false;
    const bool hasSavedState = stream.ReadBool(kSavedStateName, savedState);
    // A missing flag in an incremental stream means that the flag is unchanged, but the state may
    // still be there: a step that altered one parameter carries the state without the flag.
    if ((hasSavedState && savedState) || (!hasSavedState && incremental))
    {
        Serialization::IDeSerialize* target = GetAdapter();
        if (target == nullptr)
            target = m_savedState.get();
        if (target != nullptr)
        {
            const std::string stateKey = kStateName + TFormat::GetIDText(m_id);
            // The key uses m_id as it stands after loading. The state under the id's own key is
            // tried first, the plain name second.
            stateRead = stream.ReadObject(stateKey.c_str(), *target) || stream.ReadObject(kStateName, *target);
        }
    }

    char* name = nullptr;
    if (stream.ReadString(kNameName, name))
        m_name.Attach(name);
    else if (!incremental)
        m_name = Core::CCharString();

    // An incremental stream succeeds whatever it lacks. A full one needs the path, the state flag
    // and, where the format requires it, the id; a plug-in that failed to load is not reported
    // here.
    return (hasPath && stateRead && hasSavedState && (hasID || !TFormat::kIDRequired)) || incremental;
}

} // namespace Orvex::Audio::PluginHost
