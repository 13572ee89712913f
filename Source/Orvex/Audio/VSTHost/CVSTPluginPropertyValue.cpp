#include "Orvex/Audio/VSTHost/CVSTPluginPropertyValue.h"

#include "Orvex/Audio/DSP/IConstFilterProductInfo.h"
#include "Orvex/Audio/PluginHost/PluginFolders.h"
#include "Orvex/Audio/VSTHost/CVSTPluginAdapter.h"
#include "Orvex/Audio/VSTHost/CVSTStateData.h"
#include "Orvex/Core/MTRefCountItem.h"
#include "Orvex/Core/TOwnership.h"
#include "Orvex/Runtime/TStaticFactory.h"
#include "Orvex/CoreUtilities/FolderList.h"
#include "Orvex/CoreUtilities/PathUtilities.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IWriteDataStream.h"
#include "Orvex/System/FilesAndFolders.h"
#include "Orvex/System/IFindFileCheck.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace Orvex::Audio::VSTHost
{

namespace
{

using Core::CCharString;

constexpr const char* kIOMapName = "ioMap";
constexpr const char* kTypeName = "type";
constexpr const char* kPathName = "path";
constexpr const char* kIDName = "pluginID";
constexpr const char* kSavedStateName = "savedState";
constexpr const char* kStateName = "plugin";
constexpr const char* kNameName = "pluginName";

std::string StateKey(std::int32_t id)
{
    return kStateName + std::to_string(id);
}

const char* Text(const CCharString& text)
{
    return text.GetString() != nullptr ? text.GetString() : "";
}

// Accepts a file whose name shares more than a tolerance of leading bytes
// with the missing one, has its extension and holds the plug-in ID. Probing
// creates the candidate's effect, so the candidate passes the load check
// first (inside CreateVSTPluginAdapter): a stranger's module never runs its
// code here unchecked.
class CVSTPluginFileChecker : public System::IFindFileCheck
{
public:
    CVSTPluginFileChecker(const char* missingPath, std::int32_t id) : m_id(id)
    {
        m_name.Attach(CoreUtilities::GetFileName(missingPath));
        m_extension.Attach(CoreUtilities::GetFileExtension(missingPath));
        const std::size_t stem = std::strlen(Text(m_name)) - std::strlen(Text(m_extension));
        m_tolerance = std::max<std::size_t>(2, stem / 2);
    }

    bool Check(const char* folder, const char* name) override
    {
        const char* missing = Text(m_name);
        std::size_t common = 0;
        while (missing[common] != '\0' && missing[common] == name[common])
            ++common;
        if (common <= m_tolerance)
            return false;
        CCharString extension;
        extension.Attach(CoreUtilities::GetFileExtension(name));
        if (std::strcmp(Text(extension), Text(m_extension)) != 0)
            return false;
        const std::string candidate = std::string(folder) + "/" + name;
        return ProbeVSTPluginID(candidate.c_str(), m_id);
    }

private:
    CCharString m_name;
    CCharString m_extension;
    std::size_t m_tolerance = 2;
    std::int32_t m_id;
};

// The state writer of the loaded plug-in or of the saved state.
class CStateWriter : public Serialization::ISerialize
{
public:
    explicit CStateWriter(const Serialization::ISerialize& state) : m_state(state) {}
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override { return m_state.SerializeTo(stream); }

private:
    const Serialization::ISerialize& m_state;
};

} // namespace

CVSTPluginPropertyValue::CVSTPluginPropertyValue() = default;

CVSTPluginPropertyValue::CVSTPluginPropertyValue(const CVSTPluginPropertyValue& other)
    : PluginHost::CAudioPluginPropertyValue(other), m_path(other.m_path), m_name(other.m_name), m_id(other.m_id),
      m_savedState(other.m_savedState != nullptr ? std::make_unique<CVSTStateData>(*other.m_savedState) : nullptr)
{
}

CVSTPluginPropertyValue::~CVSTPluginPropertyValue() = default;

DataModel::Objects::IDynamicPropertyValue* CVSTPluginPropertyValue::Clone() const
{
    return new CVSTPluginPropertyValue(*this);
}

bool CVSTPluginPropertyValue::IsEqual(const DataModel::Objects::IDynamicPropertyValue& other) const
{
    if (!CAudioPluginPropertyValue::IsEqual(other))
        return false;
    const auto* value = static_cast<const CVSTPluginPropertyValue*>(other.GetObject(GetStaticClassGUID()));
    return value != nullptr && std::strcmp(Text(value->m_path), Text(m_path)) == 0 && value->m_id == m_id;
}

const void* CVSTPluginPropertyValue::GetObject(const char* key) const
{
    return const_cast<CVSTPluginPropertyValue*>(this)->GetObject(key);
}

void* CVSTPluginPropertyValue::GetObject(const char* key)
{
    if (key != nullptr && std::strcmp(key, GetStaticClassGUID()) == 0)
        return this;
    return CAudioPluginPropertyValue::GetObject(key);
}

CVSTPluginAdapter* CVSTPluginPropertyValue::GetAdapter() const
{
    PluginItem* item = GetPlugin();
    return item != nullptr ? dynamic_cast<CVSTPluginAdapter*>(item->Get()) : nullptr;
}

Core::CCharString CVSTPluginPropertyValue::GetPluginName() const
{
    if (CVSTPluginAdapter* adapter = GetAdapter())
        return CCharString(adapter->GetProductInfo().GetName());
    if (!m_name.IsEmpty())
        return m_name;
    CCharString name;
    name.Attach(CoreUtilities::GetFileNameWithoutExtension(Text(m_path)));
    return name;
}

CoreUtilities::TStringVector<> CVSTPluginPropertyValue::GetFolders() const
{
    CoreUtilities::TStringVector<> folders;
    CoreUtilities::AddFolders(folders, PluginHost::GetDefaultVSTFolder().c_str(), ';');
    return folders;
}

void CVSTPluginPropertyValue::SetPlugin(CVSTPluginAdapter* adapter, const char* path, std::int32_t id)
{
    if (adapter == nullptr)
    {
        if (m_savedState == nullptr)
            m_savedState = std::make_unique<CVSTStateData>();
        CVSTPluginAdapter* loaded = GetAdapter();
        if (loaded != nullptr && id == m_id)
        {
            // Through a memory copy: the saved state keeps what the effect wrote.
            Serialization::CMemDataObject state;
            loaded->SerializeTo(state);
            m_savedState->DeSerializeFrom(state);
        }
    }
    m_path = CCharString(path != nullptr ? path : "");
    m_id = id;
    SetPluginItem(nullptr);
    if (adapter == nullptr)
        return;

    m_id = adapter->GetUniqueID();
    m_name = CCharString(adapter->GetProductInfo().GetName());
    SetPluginItem(new Core::MTRefCountItem<Plugin::IAudioPlugin*, Core::TOwnership<Plugin::IAudioPlugin>>(adapter));
    if (GetEffectiveAudioInit().sampleRate > 0.0)
        ApplyAudioInit(m_savedState == nullptr);
    if (m_savedState != nullptr)
    {
        adapter->DeSerializeFrom(m_savedState->GetValues());
        m_savedState.reset();
    }
}

bool CVSTPluginPropertyValue::Load(const char* path, std::int32_t id)
{
    CVSTPluginAdapter* adapter = CreateVSTPluginAdapter(path, id);
    if (adapter != nullptr)
    {
        id = adapter->GetUniqueID();
        if (id != m_id)
            m_savedState.reset();
    }
    if (id != m_id)
        m_name = CCharString();
    SetPlugin(adapter, path, id);
    return GetPlugin() != nullptr;
}

bool CVSTPluginPropertyValue::Reload(const char* path)
{
    std::unique_ptr<CVSTPluginAdapter> adapter(CreateVSTPluginAdapter(path, m_id));
    if (adapter == nullptr || adapter->GetUniqueID() != m_id)
        return false;
    SetPlugin(adapter.release(), path, m_id);
    return true;
}

bool CVSTPluginPropertyValue::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    CCharString path(m_path);
    CoreUtilities::ToForwardSlashes(path);
    PluginHost::FindFolderIndexExact(GetFolders(), path);
    CCharString stored;
    stored.Attach(CoreUtilities::RemoveExtension(Text(path)));

    stream.WriteObject(kIOMapName, GetIOMap());
    stream.WriteString(kTypeName, "vst");
    stream.WriteString(kPathName, Text(stored));
    stream.WriteInt(kIDName, m_id);
    CVSTPluginAdapter* adapter = GetAdapter();
    stream.WriteBool(kSavedStateName, adapter != nullptr || m_savedState != nullptr);
    if (adapter != nullptr)
        stream.WriteObject(StateKey(m_id).c_str(), CStateWriter(*adapter));
    else if (m_savedState != nullptr)
        stream.WriteObject(StateKey(m_id).c_str(), CStateWriter(*m_savedState));
    stream.WriteString(kNameName, Text(GetPluginName()));
    return true;
}

void CVSTPluginPropertyValue::FindMoved(const CoreUtilities::TStringVector<>& folders, CCharString& path,
                                       std::int32_t id) const
{
    PluginHost::CPluginPathCache& cache = PluginHost::GetVSTPathCache();
    const std::string missing = Text(path);
    std::string cached;
    if (cache.Lookup(missing, cached) && System::FileExists(cached.c_str()))
    {
        path = CCharString(cached.c_str());
        return;
    }
    CCharString found(path);
    if (CoreUtilities::FindFileInFoldersRecursive(folders, found, -1, nullptr) < 0)
    {
        CVSTPluginFileChecker checker(missing.c_str(), id);
        if (CoreUtilities::FindFileInFoldersRecursive(folders, found, -1, &checker) < 0)
            return;
    }
    if (missing != Text(found))
        cache.Enter(missing, Text(found));
    path = found;
}

bool CVSTPluginPropertyValue::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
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

    std::int32_t id = incremental ? m_id : 0;
    const bool hasID = stream.ReadInt(kIDName, id);
    char* text = nullptr;
    const bool hasPath = stream.ReadString(kPathName, text);
    CCharString path;
    if (hasPath)
    {
        path.Attach(text);
        path.Append(".");
        path.Append(kExtension);
        CoreUtilities::ToForwardSlashes(path);
        CoreUtilities::NormalizePath(path);
    }
    const CoreUtilities::TStringVector<> folders = GetFolders();
    if (hasPath)
        CoreUtilities::FindFileInFolders(folders, path, true, -1);
    else
        path = m_path;

    if (hasPath || hasID)
    {
        if (std::strcmp(Text(path), Text(m_path)) != 0 || id != m_id)
        {
            if (!System::FileExists(Text(path)))
                FindMoved(folders, path, id);
            Load(Text(path), id);
            mapChanged = false;
        }
        if (GetPlugin() != nullptr && mapChanged && GetEffectiveAudioInit().sampleRate > 0.0)
        {
            const CCharString loadedPath(m_path);
            SetPlugin(nullptr, Text(loadedPath), m_id);
            Load(Text(loadedPath), m_id);
        }
    }

    bool stateRead = true;
    bool savedState = false;
    const bool hasSavedState = stream.ReadBool(kSavedStateName, savedState);
    if ((hasSavedState && savedState) || (!hasSavedState && incremental))
    {
        Serialization::IDeSerialize* target = GetAdapter();
        if (target == nullptr)
            target = m_savedState.get();
        if (target != nullptr)
            stateRead = stream.ReadObject(StateKey(m_id).c_str(), *target) || stream.ReadObject(kStateName, *target);
    }

    char* name = nullptr;
    if (stream.ReadString(kNameName, name))
        m_name.Attach(name);
    else if (!incremental)
        m_name = CCharString();

    return (hasPath && stateRead && hasSavedState) || incremental;
}

} // namespace Orvex::Audio::VSTHost

template struct Orvex::Runtime::TStaticFactory<Orvex::Audio::VSTHost::CVSTPluginPropertyValue,
                                               Orvex::DataModel::Objects::IDynamicPropertyValue>;
template struct Orvex::Runtime::TStaticFactory<Orvex::Audio::VSTHost::CVSTPluginPropertyValue,
                                               Orvex::Audio::PluginHost::IAudioPluginPropertyValue>;
