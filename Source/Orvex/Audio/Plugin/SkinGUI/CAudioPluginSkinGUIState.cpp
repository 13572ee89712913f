// The GUI's stored state: skin choice, zoom, the modified flag and the
// skin's own values, read on any thread and applied on the GUI thread.
#include "Orvex/Audio/Plugin/SkinGUI/CAudioPluginSkinGUI.h"

#include "Orvex/AppEngine/SkinModel/CModelState.h"
#include "Orvex/Audio/Plugin/IAudioPluginDataPath.h"
#include "Orvex/Audio/Plugin/SkinGUI/SkinGUILink.h"
#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/CoreUtilities/PathUtilities.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IWriteDataStream.h"

#include <cstring>
#include <mutex>
#include <string>

namespace Orvex::Audio::Plugin
{

namespace
{

using Guard = CModelLockGuard;

// Each macro ends in a slash because Folder() ends each folder in one. Whole path segments are
// swapped, so the folder "/a/Skins" never matches inside "/a/SkinsOld/x".
constexpr const char* kFactoryMacro = "%FACTORY_SKINS_PATH%/";
constexpr const char* kUserMacro = "%USER_SKINS_PATH%/";

// Zoom travels with a state, not with a preset.
bool CarriesZoom(const Containers::IConstNamedAttributes* attributes)
{
    // No attributes at all counts as a state, so the zoom is carried. Only a context of exactly
    // "Preset" leaves it out.
    if (attributes == nullptr)
        return true;
    const char* context = attributes->GetAttribute("ApplicativeContext");
    return context == nullptr || std::strcmp(context, "Preset") != 0;
}

// Replaces every occurrence; true when there was one.
bool ReplaceAll(std::string& text, const std::string& pattern, const std::string& replacement)
{
    // find() matches an empty pattern at every position, so the loop below would never end.
    // Folder() gives such a pattern for a null or empty folder.
    if (pattern.empty())
        return false;
    bool replaced = false;
    // The search resumes behind the inserted text, so a replacement that itself contains the
    // pattern is not replaced again.
    for (std::size_t at = text.find(pattern); at != std::string::npos;
         at = text.find(pattern, at + replacement.size()))
    {
        text.replace(at, pattern.size(), replacement);
        replaced = true;
    }
    return replaced;
}

std::string Folder(const char* folder)
{
    std::string text = folder != nullptr ? folder : "";
    if (!text.empty() && text.back() != '/')
        text += '/';
    return text;
}

} // namespace

// Takes what only the GUI thread may apply from the reading thread to ApplyTempState. Path, zoom
// and flags are not in here, since ReadState writes those straight to the members.
class CAudioPluginSkinGUI::CTempState
{
public:
    bool reloadSkin = false;
    AppEngine::CModelState state;
};

// Reads the "skin" child into a temporary state instead of the skin widget.
class CAudioPluginSkinGUI::CStateDeSerializer : public Serialization::IDeSerialize
{
public:
    CStateDeSerializer(AppEngine::CGUISkinWidget& widget, CTempState& target) : m_widget(widget), m_target(target) {}
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override
    {
        return m_widget.ReadState(stream, m_target.state);
    }

private:
    AppEngine::CGUISkinWidget& m_widget;
    CTempState& m_target;
};

bool CAudioPluginSkinGUI::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    // Serialize takes no lock itself, so its caller must hold this one.
    const Guard guard(m_modelLock);
    Serialize(stream);
    return true;
}

bool CAudioPluginSkinGUI::Serialize(Serialization::IWriteDataStream& stream) const
{
    stream.WriteInt("version", 1);
    stream.WriteBool("useDefault", m_useGlobalSkin);
    if (!m_useGlobalSkin)
    {
        // Normalising works on a copy, which leaves m_skinPath as it is in this const method.
        Core::CCharString normalised(m_skinPath);
        CoreUtilities::NormalizePath(normalised);
        std::string path = normalised.GetString();
        if (const IAudioPluginDataPath* paths = m_connections.GetDataPaths())
        {
            // The user folder is tried only when the factory folder was not found. With the
            // factory folder "/a/Skins", "/a/Skins/Blue/b.skin" is written as
            // "%FACTORY_SKINS_PATH%/Blue/b.skin". A path under neither folder is written without a
            // macro.
            if (!ReplaceAll(path, Folder(paths->GetSkinsPath()), kFactoryMacro))
                ReplaceAll(path, Folder(paths->GetUserSkinsPath()), kUserMacro);
        }
        else
        {
            Core::CCharString relative(path.c_str());
            if (CoreUtilities::MakeRelativePath(relative, m_dataFolder.GetString()))
                path = relative.GetString();
        }
        stream.WriteString("skinFile", path.c_str());
    }
    if (CarriesZoom(stream.GetAttributes()))
        stream.WriteDouble("skinZoom", m_zoom);
    stream.WriteBool("changedSincePresetLoaded", m_changedSincePresetLoaded);
    return stream.WriteObject("skin", m_skinWidget);
}

// Sets the skin choice, path, zoom and modified flag, but loads nothing. The result tells the
// caller whether the skin has to be loaded again, so the GUI thread can do that later. The caller
// holds m_modelLock.
bool CAudioPluginSkinGUI::ReadState(const Serialization::IReadDataStream& stream)
{
    const Core::CCharString previousPath(m_skinPath);
    const double previousZoom = m_zoom;
    const bool previousGlobal = m_useGlobalSkin;
    const bool incremental = stream.IsIncremental();

    // Stays 0 unless the stream supplies a version. A full state without one leaves the modified
    // flag alone further down.
    std::int32_t version = 0;
    stream.ReadInt("version", version);
    const bool hasUseDefault = stream.ReadBool("useDefault", m_useGlobalSkin);
    char* text = nullptr;
    // A full state must hold "useDefault" before its path counts. An incremental one may leave it
    // out, and then its path counts only if the GUI is already using a skin of its own.
    if ((hasUseDefault || incremental) && !m_useGlobalSkin && stream.ReadString("skinFile", text))
    {
        std::string path = text != nullptr ? text : "";
        bool macro = false;
        if (const IAudioPluginDataPath* paths = m_connections.GetDataPaths())
        {
            // Undoes the substitution made by Serialize, in the same order: factory first, then
            // user.
            macro = ReplaceAll(path, kFactoryMacro, Folder(paths->GetSkinsPath()));
            if (!macro)
                macro = ReplaceAll(path, kUserMacro, Folder(paths->GetUserSkinsPath()));
        }
        // A path that held a macro has its folder by now. Any other is resolved against
        // m_dataFolder, the counterpart of the relative path Serialize writes when there are no
        // data paths.
        Core::CCharString resolved(path.c_str());
        CoreUtilities::NormalizePath(resolved);
        if (!macro)
            CoreUtilities::MakeAbsolutePath(resolved, m_dataFolder.GetString());
        // Skins run scripts: one from outside the skin and data folders is
        // not taken from a state, a preset or a paste.
        if (IsAllowedSkinPath(resolved.GetString()))
            m_skinPath = resolved;
        else
            m_useGlobalSkin = true;
    }
    // The string read belongs to this method. It is still null when the condition above stopped
    // before ReadString, and delete[] accepts null.
    delete[] text;
    if (CarriesZoom(stream.GetAttributes()))
        stream.ReadDouble("skinZoom", m_zoom);
    // Also covers a path refused above, which has just switched to the global skin. It must
    // precede the comparison at the end, which looks at the final path.
    if (m_useGlobalSkin)
        GetDefaultSkinPath(m_skinPath);
    if (version > 0 || incremental)
    {
        // Starts from the current flag, so an incremental stream without this value passes the old
        // one on.
        bool changed = m_changedSincePresetLoaded;
        stream.ReadBool("changedSincePresetLoaded", changed);
        SetChanged(changed, true);
    }
    // Without a native window there is nothing to reload. Otherwise one difference is enough: the
    // same skin with its zoom going from 1.0 to 1.5 gives true.
    return m_skinWidget.HasNativeHandle() &&
           (previousGlobal != m_useGlobalSkin || !(previousPath == m_skinPath) || previousZoom != m_zoom);
}

bool CAudioPluginSkinGUI::DeSerialize(const Serialization::IReadDataStream& stream)
{
    // The skin is loaded before its values are read, so that they go into the new skin and not the
    // one being replaced.
    if (ReadState(stream))
        LoadSkin();
    return stream.ReadObject("skin", m_skinWidget);
}

namespace
{

// Applies a temporary state on the GUI thread, once, while the GUI lives.
template <typename Link, typename Gui, typename State>
class TApplyTempState : public Core::ICommand
{
public:
    TApplyTempState(std::shared_ptr<Link> link, State* state, void (Gui::*apply)(State*))
        : m_link(std::move(link)), m_state(state), m_apply(apply)
    {
    }
    // Frees the state if the command never ran or the GUI had gone. After a successful Execute the
    // pointer is null and this does nothing.
    ~TApplyTempState() override { delete m_state; }
    void Execute() override
    {
        // Held across both the test and the call. ApplyTempState then takes m_modelLock, so the
        // order is link lock first, model lock second.
        const std::lock_guard<std::recursive_mutex> guard(m_link->lock);
        if (m_link->target != nullptr && m_state != nullptr)
        {
            State* state = m_state;
            // Given up before the call because ApplyTempState takes ownership. Without this the
            // destructor would delete the state a second time.
            m_state = nullptr;
            (m_link->target->*m_apply)(state);
        }
    }

private:
    std::shared_ptr<Link> m_link;
    State* m_state;
    void (Gui::*m_apply)(State*);
};

} // namespace

bool CAudioPluginSkinGUI::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    const Guard guard(m_modelLock);
    if (IsGUIThreadOrNoWindow())
    {
        DeSerialize(stream);
        return true;
    }
    // On another thread the members are updated at once, while everything that touches the skin
    // widget waits for the GUI thread.
    auto* temp = new CTempState;
    temp->reloadSkin = ReadState(stream);
    CStateDeSerializer reader(m_skinWidget, *temp);
    // The stream is read to its end here, since the queued command carries only the temporary
    // state and not the stream.
    stream.ReadObject("skin", reader);
    m_skinWidget.GetThreadInvoker().InvokeAsync(
        new TApplyTempState<SLink, CAudioPluginSkinGUI, CTempState>(m_link, temp, &CAudioPluginSkinGUI::ApplyTempState),
        true);
    return true;
}

void CAudioPluginSkinGUI::ApplyTempState(CTempState* state)
{
    const Guard guard(m_modelLock);
    const std::unique_ptr<CTempState> owned(state);
    // The window is checked again because it may have been destroyed since ReadState ran. As in
    // DeSerialize, loading the skin comes before its values.
    if (m_skinWidget.HasNativeHandle() && state->reloadSkin)
        LoadSkin();
    m_skinWidget.LoadState(state->state);
}

} // namespace Orvex::Audio::Plugin
