/*
 * Supplies the VST 2 answers that the shared plug-in file value asks for, and adds a folder list
 * taken from the preferences. The format functions forward to the adapter, the path cache and the
 * streams. A value holds at most one link to a preference text, shared with its copies through a
 * shared_ptr and guarded in each value by that value's own lock. GetFolders prefers the linked
 * text and falls back to the base class's folders.
 */
#include "Orvex/Audio/VSTHost/CVSTPluginPropertyValue.h"

#include "Orvex/Audio/PluginHost/PluginFolders.h"
#include "Orvex/Audio/PluginHost/TPluginFilePropertyValueImpl.h"
#include "Orvex/Audio/VSTHost/CVSTPluginAdapter.h"
#include "Orvex/Audio/VSTHost/CVSTStateData.h"
#include "Orvex/CoreUtilities/FolderList.h"
#include "Orvex/DataModel/StringCaptureKind.h"
#include "Orvex/Runtime/INamedObjectsFactory.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Orvex/Runtime/TStaticFactory.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IWriteDataStream.h"

namespace Orvex::Audio::VSTHost
{

std::string SVSTPluginFormat::GetDefaultFolders()
{
    return PluginHost::GetDefaultVSTFolder();
}

PluginHost::CPluginPathCache& SVSTPluginFormat::GetPathCache()
{
    return PluginHost::GetVSTPathCache();
}

CVSTPluginAdapter* SVSTPluginFormat::Create(const char* path, ID id)
{
    return CreateVSTPluginAdapter(path, id);
}

// The requested ID is ignored in favour of the effect's own, so a value that asked for 0 learns
// the real ID of a plain module's effect.
SVSTPluginFormat::ID SVSTPluginFormat::GetLoadedID(const Adapter& adapter, ID)
{
    return adapter.GetUniqueID();
}

bool SVSTPluginFormat::HoldsPlugin(const char* path, ID id)
{
    return ProbeVSTPluginID(path, id);
}

void SVSTPluginFormat::WriteID(Serialization::IWriteDataStream& stream, const char* key, ID id)
{
    stream.WriteInt(key, id);
}

bool SVSTPluginFormat::ReadID(const Serialization::IReadDataStream& stream, const char* key, ID& id)
{
    return stream.ReadInt(key, id);
}

// The preferences' folder text, returned to the preferences that made it
// when the last value sharing it lets go.
class CVSTPluginPropertyValue::CPreferencesLink
{
public:
    CPreferencesLink(Runtime::INamedObjectsFactory& preferences, DataModel::IConstCaptureString& text)
        : m_preferences(preferences), m_text(text)
    {
    }
    // The text goes back to the factory that created it, under the same type GUID, which is why
    // the link keeps a reference to the preferences.
    ~CPreferencesLink() { m_preferences.DestroyObject(&m_text, Runtime::GUIDs::TypeGUID::IConstCaptureString); }
    CPreferencesLink(const CPreferencesLink&) = delete;
    CPreferencesLink& operator=(const CPreferencesLink&) = delete;

    const char* GetText() const { return m_text.GetValue(); }

private:
    Runtime::INamedObjectsFactory& m_preferences;
    DataModel::IConstCaptureString& m_text;
};

CVSTPluginPropertyValue::CVSTPluginPropertyValue() = default;

CVSTPluginPropertyValue::CVSTPluginPropertyValue(const CVSTPluginPropertyValue& other)
    : PluginHost::TPluginFilePropertyValue<SVSTPluginFormat>(other)
{
    // Only the source needs locking, since another thread may be connecting or disconnecting it;
    // no other thread can reach the new value yet.
    const std::lock_guard<std::mutex> lock(other.m_lock);
    m_preferences = other.m_preferences;
}

CVSTPluginPropertyValue::~CVSTPluginPropertyValue() = default;

DataModel::Objects::IDynamicPropertyValue* CVSTPluginPropertyValue::Clone() const
{
    return new CVSTPluginPropertyValue(*this);
}

void CVSTPluginPropertyValue::ConnectPreferences(Runtime::INamedObjectsFactory* preferences)
{
    const std::lock_guard<std::mutex> lock(m_lock);
    if (m_preferences != nullptr || preferences == nullptr)
        return;
    // The order is the precedence: the first name that yields an object wins and the rest are not
    // asked for, even if its text is empty.
    for (const char* name : {"vst_plugins_paths", "vst_plugins_paths_x64", "vst_plugins_path", "vst_plugins_path_x64"})
    {
        void* object = preferences->CreateObject(name, Runtime::GUIDs::TypeGUID::IConstCaptureString, nullptr);
        if (object != nullptr)
        {
            m_preferences = std::make_shared<CPreferencesLink>(*preferences,
                                                               *static_cast<DataModel::IConstCaptureString*>(object));
            return;
        }
    }
}

void CVSTPluginPropertyValue::DisconnectPreferences()
{
    // Declared outside the locked block so that, if this was the last reference, the link's
    // destructor calls into the preferences after the lock is released.
    std::shared_ptr<CPreferencesLink> released;
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        released.swap(m_preferences);
    }
}

bool CVSTPluginPropertyValue::HasPreferencesLink() const
{
    const std::lock_guard<std::mutex> lock(m_lock);
    return m_preferences != nullptr;
}

CoreUtilities::TStringVector<> CVSTPluginPropertyValue::GetFolders() const
{
    {
        // Holding the lock while the text is read keeps DisconnectPreferences from dropping the
        // link halfway through. A linked but empty text still returns here, without the default
        // folders.
        const std::lock_guard<std::mutex> lock(m_lock);
        if (m_preferences != nullptr)
        {
            CoreUtilities::TStringVector<> folders;
            CoreUtilities::AddFolders(folders, m_preferences->GetText(), ';');
            return folders;
        }
    }
    // The base class is called with the lock already released.
    return TPluginFilePropertyValue::GetFolders();
}

} // namespace Orvex::Audio::VSTHost

template class Orvex::Audio::PluginHost::TPluginFilePropertyValue<Orvex::Audio::VSTHost::SVSTPluginFormat>;
template struct Orvex::Runtime::TStaticFactory<Orvex::Audio::VSTHost::CVSTPluginPropertyValue,
                                               Orvex::DataModel::Objects::IDynamicPropertyValue>;
template struct Orvex::Runtime::TStaticFactory<Orvex::Audio::VSTHost::CVSTPluginPropertyValue,
                                               Orvex::Audio::PluginHost::IAudioPluginPropertyValue>;
