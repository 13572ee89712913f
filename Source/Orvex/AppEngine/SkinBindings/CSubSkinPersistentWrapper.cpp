/*
 * Keeps a cached value in step with a live sub-skin. Events from the sub-skin and its model arrive
 * through member commands; model changes only mark the cached state stale, and GetValue saves the
 * state again when asked. SetValue goes the other way: it checks the source, fills the cache and
 * reloads the sub-skin from it. Disconnect has to run while the sub-skin still exists, and
 * afterwards only the last cached value remains.
 */
#include "Orvex/AppEngine/SkinBindings/CSubSkinPersistentWrapper.h"

#include "Orvex/AppEngine/SkinBindings/ISubSkinSource.h"
#include "Orvex/AppEngine/SkinBindings/SubSkinSourcePolicy.h"
#include "Orvex/Core/IMessageLog.h"
#include "Orvex/DataModel/AppEngine/ISkinModel.h"

namespace Orvex::AppEngine
{

// Null strings become empty ones, since std::string cannot be built from null. The events are
// connected to commands that are members of this object, so they must be disconnected before it is
// destroyed.
CSubSkinPersistentWrapper::CSubSkinPersistentWrapper(ISubSkinSource& subSkin, const char* skinFolder,
                                                     const char* declaredMarkup, Core::IMessageLog* log)
    : m_subSkin(&subSkin), m_skinFolder(skinFolder != nullptr ? skinFolder : ""),
      m_declaredMarkup(declaredMarkup != nullptr ? declaredMarkup : ""), m_log(log)
{
    subSkin.GetModel().SaveState(m_cached.GetState(), nullptr, false);
    subSkin.GetSourceChangedEvent().Connect(m_onSourceChanged);
    subSkin.GetLoadedEvent().Connect(m_onLoaded);
    subSkin.GetModel().GetPersistentChangeEvent().Connect(m_onModelChanged);
}

CSubSkinPersistentWrapper::~CSubSkinPersistentWrapper()
{
    Disconnect();
}

void CSubSkinPersistentWrapper::Disconnect()
{
    // The null pointer marks a wrapper already disconnected, so an explicit call followed by the
    // destructor's is harmless.
    if (m_subSkin == nullptr)
        return;
    m_subSkin->GetSourceChangedEvent().DisconnectAll(&m_onSourceChanged);
    m_subSkin->GetLoadedEvent().DisconnectAll(&m_onLoaded);
    m_subSkin->GetModel().GetPersistentChangeEvent().DisconnectAll(&m_onModelChanged);
    // Cleared last because the calls above still need it. From now on GetValue returns the cache
    // unchanged and SetValue does nothing.
    m_subSkin = nullptr;
}

// Serves both the source-changed and the loaded event. The source and its type need no stale mark,
// because GetValue asks the sub-skin for them on every call.
void CSubSkinPersistentWrapper::OnReloaded()
{
    m_valueChanged.Notify();
}

void CSubSkinPersistentWrapper::OnModelChanged()
{
    // While SetValue is applying a state, the model's changes stem from that state, which the
    // cache already holds, so it is not marked stale. Listeners are notified either way.
    if (!m_applying)
        m_stale = true;
    m_valueChanged.Notify();
}

// Returns a reference to the cache, which later calls overwrite; a caller that needs a lasting
// value should clone it.
const DataModel::Objects::IDynamicPropertyValue& CSubSkinPersistentWrapper::GetValue()
{
    if (m_subSkin == nullptr)
        return m_cached;
    // Ten model changes followed by one read cost a single SaveState. The old state is cleared
    // first so that no earlier entries stay behind.
    if (m_stale)
    {
        m_cached.GetState().Clear();
        m_subSkin->GetModel().SaveState(m_cached.GetState(), nullptr, false);
        m_stale = false;
    }
    m_cached.SetSource(m_subSkin->GetCurrentSource());
    m_cached.SetSourceType(m_subSkin->GetSourceIndex());
    return m_cached;
}

void CSubSkinPersistentWrapper::ApplyRefused(const char* source)
{
    if (m_log == nullptr)
        return;
    const std::string message =
        std::string(source != nullptr ? source : "") + ": sub-skin source refused, not part of the skin";
    m_log->LogMessage(Core::IMessageLog::kError, message.c_str(), 0);
}

void CSubSkinPersistentWrapper::SetValue(const DataModel::Objects::IDynamicPropertyValue& value)
{
    if (m_subSkin == nullptr)
        return;
    // Makes OnModelChanged leave the stale mark alone during the reload. A return added between
    // here and the reset at the end would leave the flag set, and later model changes would no
    // longer refresh the cache.
    m_applying = true;
    const auto* data = static_cast<const CSubSkinPersistentData*>(
        value.GetObject(Runtime::GUIDs::Class::CSubSkinPersistentData));
    if (data != nullptr)
    {
        std::string resolved;
        // The check also fills in the resolved source, and that form is what gets loaded, not the
        // text from the value.
        if (IsAllowedSubSkinSource(data->GetSourceType(), data->GetSource(), m_skinFolder.c_str(),
                                   m_declaredMarkup.c_str(), resolved))
        {
            // The copy comes first so that SetSource receives a pointer to the wrapper's own state
            // rather than to one belonging to the caller's value.
            m_cached = *data;
            m_subSkin->SetSource(data->GetSourceType(), resolved.c_str(), &m_cached.GetState());
        }
        else
        {
            ApplyRefused(data->GetSource());
        }
    }
    else
    {
        // A value of another class carries no source or state, so the current source is loaded
        // again with an emptied state. The source is copied because the text behind the returned
        // pointer may change while SetSource replaces it.
        const std::string current = m_subSkin->GetCurrentSource();
        m_cached.SetSource(current.c_str());
        m_cached.SetSourceType(CSubSkinPersistentData::kSourceFile);
        m_cached.GetState().Clear();
        m_subSkin->SetSource(CSubSkinPersistentData::kSourceFile, current.c_str(), &m_cached.GetState());
    }
    m_stale = false;
    m_applying = false;
}

} // namespace Orvex::AppEngine
