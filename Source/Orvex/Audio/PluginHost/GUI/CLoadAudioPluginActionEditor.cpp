/*
 * Shows, closes, places and titles the window around the hosted plug-in's editor, and keeps it in
 * step with the show and position parameters. ShowEditor creates the window object on first use,
 * attaches an editor, then applies z-order, position and title before making it visible. Closing
 * destroys just the native window, so the object can serve the next ShowEditor. User moves and
 * closes are written to the parameters, and the show parameter drives the window in turn; event
 * disconnects, m_followShowEditorParam and temporarily nulled pointers keep these two directions
 * from echoing each other.
 */
#include "Orvex/Audio/PluginHost/GUI/CLoadAudioPluginAction.h"

#include "Orvex/Audio/PluginHost/GUI/CPluginEditorWindow.h"
#include "Orvex/Audio/PluginHost/GUI/CPluginSkinEditor.h"
#include "Orvex/Audio/PluginHost/GUI/LoadAudioPluginActionSupport.h"
#include "Orvex/Audio/PluginHost/Plugin/IAudioPlugin.h"
#include "Orvex/GUI/IWidget.h"
#include "Orvex/GUI/WindowHelpers.h"

#include <memory>

namespace Orvex::Audio::PluginHost
{

using namespace LoadAudioPluginActionSupport;

namespace
{

// Rounded half away from zero, as the stored editor positions are read.
std::int32_t RoundPosition(double value)
{
    // The cast truncates toward zero, so the half must carry the value's sign: -2.5 becomes -3.0
    // and gives -3, while 2.4 becomes 2.9 and gives 2.
    return static_cast<std::int32_t>(value < 0.0 ? value - 0.5 : value + 0.5);
}

} // namespace

// --- The editor window -------------------------------------------------------------

bool CLoadAudioPluginAction::IsEditorWanted() const
{
    // The parameter decides when there is one, whatever the window's state; without it, an
    // existing native window counts as the wish.
    if (m_pluginShowEditorParam != nullptr)
        return m_pluginShowEditorParam->GetValue() != 0.0;
    return m_editorWindow != nullptr && m_editorWindow->HasNativeHandle();
}

void CLoadAudioPluginAction::CloseEditorWindow()
{
    if (m_editorWindow != nullptr)
        m_editorWindow->DestroyNative();
}

void CLoadAudioPluginAction::DeleteEditorWindow()
{
    if (m_editorWindow == nullptr)
        return;
    // Both events are disconnected first, so that destroying the window cannot write a move or a
    // close back into the parameters.
    m_editorWindow->GetClosedByUserEvent().DisconnectAll(&m_editorClosedCommand);
    m_editorWindow->GetMoveEvent().DisconnectAll(&m_editorMovedCommand);
    m_editorWindow->DestroyNative();
    delete m_editorWindow;
    m_editorWindow = nullptr;
}

void CLoadAudioPluginAction::SetEditorVisible(bool show, bool updateParam)
{
    if (IsPluginLoaded())
    {
        if (show && m_widget != nullptr)
            ShowEditor();
        else
            CloseEditorWindow();
    }
    if (m_pluginShowEditorParam != nullptr && updateParam)
    {
        // OnShowEditorParamChanged returns early while this flag is false, so the write below does
        // not show or close the window a second time. The previous value is restored, rather than
        // true, so a nested call keeps an outer suppression in place.
        const bool follow = m_followShowEditorParam;
        m_followShowEditorParam = false;
        // Without a loaded plug-in 0 is stored even when show is true. With a plug-in but no
        // widget 1 is stored, which lets OnWidgetWindowChanged open the editor later.
        SetInCapture(*m_pluginShowEditorParam, show && IsPluginLoaded() ? 1.0 : 0.0);
        m_followShowEditorParam = follow;
    }
}

void CLoadAudioPluginAction::ApplyEditorZOrder()
{
    // m_editorWindow must not be null here; the callers test it or have just created it.
    if (m_alwaysOnTopParam != nullptr && m_alwaysOnTopParam->GetValue() != 0.0)
        m_editorWindow->SetTopMost();
    else
        m_editorWindow->BringToFront();
}

void CLoadAudioPluginAction::ShowEditor()
{
    Plugin::IAudioPlugin* plugin = GetLoadedPlugin();
    if (plugin == nullptr)
        return;
    if (m_editorWindow == nullptr)
    {
        m_editorWindow = new CPluginEditorWindow(m_widget);
        m_editorWindow->GetClosedByUserEvent().Connect(m_editorClosedCommand);
        m_editorWindow->GetMoveEvent().Connect(m_editorMovedCommand);
        m_editorWindow->SetTitlePrefix(m_attributes.displayPrefix.c_str());
    }
    // The window is hidden and its moves are ignored while the editor is attached, so this step
    // does not overwrite the stored position.
    m_editorWindow->Show(false);
    m_editorWindow->GetMoveEvent().DisconnectAll(&m_editorMovedCommand);
    m_editorWindow->SetEditorOwned(GetEditor(*plugin), plugin, m_widget);
    if (m_editorWindow->HasNativeHandle())
        ApplyEditorZOrder();
    m_editorWindow->GetMoveEvent().Connect(m_editorMovedCommand);
    ApplyEditorPosition();
    const char* custom = m_pluginCustomNameString != nullptr ? m_pluginCustomNameString->GetValue() : nullptr;
    // With the display prefix "Host: " and the custom name "Bass", the title prefix becomes "Host:
    // Bass / ".
    if (custom != nullptr && *custom != '\0')
        m_editorWindow->SetTitlePrefix((m_attributes.displayPrefix + custom + " / ").c_str());
    m_editorWindow->Show(m_aliveParam == nullptr || m_aliveParam->GetValue() != 0.0);
}

Plugin::IPluginEditor* CLoadAudioPluginAction::GetEditor(Plugin::IAudioPlugin& plugin)
{
    if (Plugin::IPluginEditor* own = plugin.GetEditor())
        return own;
    if (m_attributes.genericEditorSkinPath.empty())
        return nullptr;
    // Built once and tied to this plug-in, so ReleasePlugin drops it before it releases the
    // plug-in.
    if (m_genericEditor == nullptr)
    {
        m_genericEditor = std::make_unique<CPluginSkinEditor>(&plugin);
        m_genericEditor->LoadSkin(m_attributes.genericEditorSkinPath.c_str());
    }
    return m_genericEditor->GetEditor();
}

bool CLoadAudioPluginAction::HasEditorPosition() const
{
    const auto stored = [](const DataModel::ICaptureParam* param) {
        return RoundPosition(param->GetValue()) != static_cast<std::int32_t>(kNoEditorPosition);
    };
    // The horizontal value is required, while a missing vertical parameter does not count against
    // it. The null tests come first because the lambda dereferences its argument.
    return m_pluginEditorHPositionParam != nullptr && stored(m_pluginEditorHPositionParam) &&
           (m_pluginEditorVPositionParam == nullptr || stored(m_pluginEditorVPositionParam));
}

void CLoadAudioPluginAction::ApplyEditorPosition()
{
    if (m_editorWindow == nullptr || !IsAlive())
        return;
    const Core::C2DPoint current = m_editorWindow->GetPosition();
    Core::C2DPoint position = current;
    if (m_pluginEditorHPositionParam != nullptr)
        position.x = RoundPosition(m_pluginEditorHPositionParam->GetValue());
    if (m_pluginEditorVPositionParam != nullptr)
        position.y = RoundPosition(m_pluginEditorVPositionParam->GetValue());
    // An unset position is not clamped, because that could turn kNoEditorPosition into a real
    // coordinate and the centring test below would miss it.
    if (HasEditorPosition())
        position = GUI::ClampToVirtualScreen(Core::C2DRectangle(position, m_editorWindow->GetSize()));
    if (position.x == current.x && position.y == current.y)
        return;
    m_editorWindow->GetMoveEvent().DisconnectAll(&m_editorMovedCommand);
    const std::int32_t none = static_cast<std::int32_t>(kNoEditorPosition);
    if (position.x == none || position.y == none)
        GUI::CenterWindow(m_editorWindow->GetNativeHandle());
    else
        m_editorWindow->SetPosition(position);
    m_editorWindow->GetMoveEvent().Connect(m_editorMovedCommand);
}

void CLoadAudioPluginAction::OnEditorMoved()
{
    if (m_editorWindow == nullptr)
        return;
    const Core::C2DPoint position = m_editorWindow->GetPosition();
    DataModel::ICaptureParam* h = m_pluginEditorHPositionParam;
    DataModel::ICaptureParam* v = m_pluginEditorVPositionParam;
    // Writing one coordinate may lead back into ApplyEditorPosition, which keeps the current
    // position while both pointers are null. Otherwise, after a drag from 100,100 to 300,400, the
    // first write could pull y back to 100.
    m_pluginEditorHPositionParam = nullptr;
    m_pluginEditorVPositionParam = nullptr;
    if (h != nullptr)
        SetInCapture(*h, position.x);
    if (v != nullptr)
        SetInCapture(*v, position.y);
    m_pluginEditorHPositionParam = h;
    m_pluginEditorVPositionParam = v;
}

void CLoadAudioPluginAction::OnEditorClosed()
{
    if (m_pluginShowEditorParam == nullptr)
        return;
    // Just the parameter is written and the window is not touched, so OnPluginChanged can call
    // this after deleting the window.
    const bool follow = m_followShowEditorParam;
    m_followShowEditorParam = false;
    LockOwner();
    SetInCapture(*m_pluginShowEditorParam, 0.0);
    UnlockOwner();
    m_followShowEditorParam = follow;
}

void CLoadAudioPluginAction::OnShowEditorParamChanged()
{
    if (m_pluginShowEditorParam == nullptr || !m_followShowEditorParam || !IsPluginLoaded())
        return;
    if (m_pluginShowEditorParam->GetValue() != 0.0 && m_widget != nullptr)
        ShowEditor();
    else
        CloseEditorWindow();
}

void CLoadAudioPluginAction::OnToggleEditor()
{
    ShowEditorAndReport(!IsEditorWanted(), true);
}

void CLoadAudioPluginAction::OnCenterEditor()
{
    if (m_editorWindow == nullptr || !m_editorWindow->HasNativeHandle())
        SetEditorVisible(true, true);
    // SetEditorVisible creates no window when the plug-in or the widget is missing, so the pointer
    // is tested again.
    if (m_editorWindow == nullptr)
        return;
    GUI::CenterWindow(m_editorWindow->GetNativeHandle());
    ApplyEditorZOrder();
}

void CLoadAudioPluginAction::OnWidgetWindowChanged()
{
    // An editor that is wanted but has no native window is opened from scratch; an open one is
    // given the new root window as owner further down.
    if (IsEditorWanted() && (m_editorWindow == nullptr || !m_editorWindow->HasNativeHandle()))
    {
        SetEditorVisible(true, true);
        return;
    }
    if (m_editorWindow == nullptr || !m_editorWindow->HasNativeHandle() || m_widget == nullptr)
        return;
    const Platform::Windowing::WindowHandle root = m_widget->GetRootHandle();
    if (!root)
        return;
    m_editorWindow->GetMoveEvent().DisconnectAll(&m_editorMovedCommand);
    m_editorWindow->SetOwnerHandle(root);
    ApplyEditorZOrder();
    m_editorWindow->GetMoveEvent().Connect(m_editorMovedCommand);
    ApplyEditorPosition();
    m_editorWindow->Show(IsAlive());
}

void CLoadAudioPluginAction::OnWidgetShown()
{
    // Reopens the editor after OnWidgetHidden, which destroyed the native window but kept the
    // object; if no object exists, nothing is opened here.
    if (m_editorWindow != nullptr && m_widget != nullptr && IsEditorWanted())
        ShowEditor();
}

void CLoadAudioPluginAction::OnWidgetHidden()
{
    CloseEditorWindow();
}

} // namespace Orvex::Audio::PluginHost
