/*
 * Runs a plug-in's skin-based editor: it places the skin widget in a window given by a host, loads
 * the skin and passes its size, state and editor events on. Host calls that touch the skin take
 * the model lock, and work meant for the GUI thread is queued with Post. Queued commands share
 * m_link, whose target the destructor clears first, so late ones do nothing. AttachToParent opens
 * the editor and Close takes its windows down, after which it can be attached again. Menu entries
 * are action objects built once in the constructor and found by label.
 */
#include "Orvex/Audio/Plugin/SkinGUI/CAudioPluginSkinGUI.h"

#include "Orvex/AppEngine/ModelFactory/CSkinModelFactory.h"
#include "Orvex/AppEngine/SkinHost/CInternalSkinLightWidget.h"
#include "Orvex/AppEngine/SkinModel/ICustomActionFactory.h"
#include "Orvex/AppEngine/SkinUI/ICustomWidgetFactory.h"
#include "Orvex/Audio/DSP/IConstFilterProductInfo.h"
#include "Orvex/Audio/Plugin/IAudioPluginDataPath.h"
#include "Orvex/Audio/Plugin/IAudioPluginModel.h"
#include "Orvex/Audio/Plugin/IConnectNotify.h"
#include "Orvex/Audio/Plugin/IPresetsManager.h"
#include "Orvex/Audio/Plugin/SkinGUI/CConstMIDICCMessageTimerProxy.h"
#include "Orvex/Audio/Plugin/SkinGUI/CLoadPresetAction.h"
#include "Orvex/Audio/Plugin/SkinGUI/PluginGUIServices.h"
#include "Orvex/Audio/Plugin/SkinGUI/SkinGUILink.h"
#include "Orvex/Audio/Serialization/IHistoryManager.h"
#include "Orvex/CoreUtilities/ModuleDataFolders.h"
#include "Orvex/GUI/CWidgetAdapter.h"
#include "Orvex/GUI/CWidgetBase.h"
#include "Orvex/GUI/WindowHelpers.h"
#include "Orvex/Graphics/CColorDrawer.h"
#include "Orvex/System/FilesAndFolders.h"
#include "Platform/OS/ShellOpen.h"
#include "Platform/Windowing/WindowClass.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"
#include "Platform/Windowing/X11/X11Backend.h"

#include <cstring>
#include <new>
#include <mutex>

namespace Orvex::Audio::Plugin
{

namespace W = Platform::Windowing;

namespace
{

using Guard = CModelLockGuard;

// What the window embedded in a host's shows beside a skin without a
// background colour of its own: the dialogs' face (0x00BBGGRR).
constexpr std::uint32_t kEmbedDefaultBackground = 0xF0F0F0;

// The menu texts of the seven asynchronous and thirteen plain actions, in
// their construction order; the main-menu action has none.
const char* const kAsyncLabels[] = {nullptr, "Presets", "Load...", "Next Preset", "Previous Preset", "About", "Revert"};
// The order must match plainMembers in the constructor, which names the actions by index.
// FindAction compares against the same texts, so changing one here also changes the label its
// callers must pass.
const char* const kPlainLabels[] = {"Save",
                                    "Save As...",
                                    "Save As User Default",
                                    "Clear User Default",
                                    "User Manual",
                                    "Check for Updates",
                                    "Use Global Control Settings",
                                    "Save As Global Control Settings",
                                    "Legal Information",
                                    "Copy",
                                    "Paste",
                                    "Preset Settings...",
                                    "Global Settings..."};

} // namespace

// A member of the GUI posted to the GUI thread; nothing once the GUI is gone.
class CAudioPluginSkinGUI::CPosted : public Core::ICommand
{
public:
    // Holds a share of the link, not the GUI, so the command can wait in the queue longer than the
    // GUI lives.
    CPosted(std::shared_ptr<SLink> link, void (CAudioPluginSkinGUI::*member)())
        : m_link(std::move(link)), m_member(member)
    {
    }
    void Execute() override
    {
        // Held while the member runs, so the destructor, which needs the same lock to clear the
        // target, waits for it to finish. The mutex is recursive so that a member which leads to
        // another posted command on the same thread does not block itself.
        const std::lock_guard<std::recursive_mutex> guard(m_link->lock);
        if (m_link->target != nullptr)
            (m_link->target->*m_member)();
    }

private:
    std::shared_ptr<SLink> m_link;
    void (CAudioPluginSkinGUI::*m_member)();
};

CAudioPluginSkinGUI::CAudioPluginSkinGUI()
    : m_stateReportCommand(this, &CAudioPluginSkinGUI::MarkSkinStateChanged),
      m_sizeCommand(this, &CAudioPluginSkinGUI::OnSkinSizeChanged),
      m_skinStateCommand(this, &CAudioPluginSkinGUI::OnSkinStateChanged),
      m_gestureCommand(this, &CAudioPluginSkinGUI::OnSkinGestureFinished),
      m_editorOpenedCommand(this, &CAudioPluginSkinGUI::NotifyEditorOpened),
      m_editorClosedCommand(this, &CAudioPluginSkinGUI::NotifyEditorClosed),
      m_settingsPage1Command(this, &CAudioPluginSkinGUI::OpenSettingsPage1),
      m_settingsPage2Command(this, &CAudioPluginSkinGUI::OpenSettingsPage2),
      m_clearInputDefaultCommand(this, &CAudioPluginSkinGUI::ClearInputDefault),
      m_clearOutputDefaultCommand(this, &CAudioPluginSkinGUI::ClearOutputDefault),
      m_refreshCommand(this, &CAudioPluginSkinGUI::RefreshCurrentPresetInfo), m_link(std::make_shared<SLink>())
{
    // Set before the connections below, so that work posted from here on finds its target.
    m_link->target = this;
    System::IThreadInvoker* invoker = &m_skinWidget.GetThreadInvoker();
    Core::ICapture* capture = &m_skinWidget.GetDocument();
    using Self = CAudioPluginSkinGUI;
    void (Self::*const asyncMembers[])() = {&Self::ShowSkinMenu, &Self::ShowPresetsMenu, &Self::LoadDialog,
                                            &Self::NextPreset,   &Self::PreviousPreset,  &Self::ShowAbout,
                                            &Self::Revert};
    // The index in m_asyncActions is what ties an action to its label and makes entry 0 the skin
    // menu, so a new member needs a label at the same position.
    for (auto member : asyncMembers)
        m_asyncActions.push_back(std::make_unique<AsyncAction>(invoker, this, member, nullptr, nullptr, capture));
    void (Self::*const plainMembers[])() = {&Self::Save,
                                            &Self::SaveAs,
                                            &Self::SaveUserDefault,
                                            &Self::ClearUserDefault,
                                            &Self::OpenUserManual,
                                            &Self::OpenProductWebPage,
                                            &Self::UseGlobalControlSettings,
                                            &Self::SaveGlobalControlSettings,
                                            &Self::OpenLegalInformation,
                                            &Self::Copy,
                                            &Self::Paste,
                                            &Self::OpenPresetSettings,
                                            &Self::OpenGlobalSettings};
    // Paste is the one plain action with an enabled test; the others are given none.
    for (auto member : plainMembers)
        m_plainActions.push_back(
            std::make_unique<PlainAction>(this, member, member == &Self::Paste ? &Self::IsPasteEnabled : nullptr));
    m_presetInfoRefresher =
        std::make_unique<System::CTimerCommandAdapter>(&m_skinWidget.GetTimerProvider(), &m_refreshCommand, false);
    CoreUtilities::GetModuleDataFolder(m_dataFolder);

    // The size event is missing here on purpose of order: AttachToParent connects it and Close
    // disconnects it, so sizes are reported only while the editor is attached.
    m_skinWidget.GetStateChangedEvent().Connect(m_skinStateCommand);
    m_skinWidget.GetEditFinishedEvent().Connect(m_gestureCommand);
    m_skinWidget.GetCreateEvent().Connect(m_editorOpenedCommand);
    m_skinWidget.GetDestroyEvent().Connect(m_editorClosedCommand);
    m_skinWidget.SetDefaultContextCommand(m_asyncActions[0].get(), false);

    // Starts at 1 because the main-menu action stays unnamed; FindAction returns it for a null
    // label.
    for (std::size_t index = 1; index < m_asyncActions.size(); ++index)
        m_asyncActions[index]->GetActionInfo().SetName(kAsyncLabels[index]);
    for (std::size_t index = 0; index < m_plainActions.size(); ++index)
        m_plainActions[index]->GetActionInfo().SetName(kPlainLabels[index]);
}

// The order matters: queued work is cut off first, then the widget's events, then the connections
// and the timer, and only then do the windows, the skin and the control setup actions go.
CAudioPluginSkinGUI::~CAudioPluginSkinGUI()
{
    {
        // Posted work that arrives from now on, or runs while the window is
        // destroyed below, finds no GUI.
        const std::lock_guard<std::recursive_mutex> guard(m_link->lock);
        m_link->target = nullptr;
    }
    // Each command is a member of this object, so it must leave the widget's events before the
    // destruction below can raise them.
    m_skinWidget.GetStateChangedEvent().DisconnectAll(&m_skinStateCommand);
    m_skinWidget.GetEditFinishedEvent().DisconnectAll(&m_gestureCommand);
    m_skinWidget.GetSizeChangedEvent().DisconnectAll(&m_sizeCommand);
    m_skinWidget.GetCreateEvent().DisconnectAll(&m_editorOpenedCommand);
    m_skinWidget.GetDestroyEvent().DisconnectAll(&m_editorClosedCommand);
    m_skinWidget.SetDefaultContextCommand(nullptr, false);
    SetConnections(nullptr);
    // The timer adapter holds a pointer to m_refreshCommand and uses the widget's timer provider,
    // so it goes while both still exist.
    m_presetInfoRefresher.reset();
    // The window goes before the actions that its skin may still hold.
    if (m_skinWidget.HasNativeHandle())
        m_skinWidget.DestroyNative();
    DestroyEmbedWindow();
    m_skinWidget.UnloadSkin();
    ReleaseControlSetupActions();
}

bool CAudioPluginSkinGUI::Post(void (CAudioPluginSkinGUI::*member)())
{
    // The answer says whether the invoker took the command; ScheduleReload relies on it to undo
    // its pending flag.
    return m_skinWidget.GetThreadInvoker().InvokeAsync(new CPosted(m_link, member), true);
}

bool CAudioPluginSkinGUI::IsGUIThreadOrNoWindow()
{
    // Without a window, the calling thread counts as the GUI thread and callers do their work at
    // once.
    return !m_skinWidget.HasNativeHandle() || m_skinWidget.GetThreadInvoker().IsCurrentThread();
}

// --- Attaching and closing ---------------------------------------------------

bool CAudioPluginSkinGUI::AttachToParent(std::uintptr_t parent)
{
    const Guard guard(m_modelLock);
    // Stored even when it is 0, so a failed attach also forgets the previous parent.
    m_parent = parent;
    if (parent == 0)
        return false;
    if (!m_skinWidget.HasNativeHandle())
    {
        m_skinWidget.SetPosition(Core::C2DPoint(0, 0));
        // Disconnecting first leaves exactly one connection, so a size change cannot be handled
        // twice.
        m_skinWidget.GetSizeChangedEvent().DisconnectAll(&m_sizeCommand);
        m_skinWidget.GetSizeChangedEvent().Connect(m_sizeCommand);
        m_skinWidget.Show(true);
        LoadSkin();
        m_skinWidget.BringToFront();
        RefreshCurrentPresetInfo();
        // Comes after LoadSkin, so the history meets the skin's state as loaded rather than an
        // empty document.
        if (Serialization::IHistoryManager* history = m_connections.GetUndoHistory())
            history->UpdateCurrentState();
        return true;
    }
    // The editor already exists, so it only moves to the new parent and keeps its loaded skin.
    if (GUI::CWidgetBase* parentWidget = ParentWidgetOf(parent))
        m_skinWidget.SetParent(*parentWidget);
    return true;
}

// Finds the widget that the skin widget becomes a child of. A window of this toolkit already has
// one; for a foreign X window, an embedding window is made or reused and its widget returned. Null
// means that the parent is not usable.
GUI::CWidgetBase* CAudioPluginSkinGUI::ParentWidgetOf(std::uintptr_t parent)
{
    if (GUI::CWidgetBase* ours = GUI::GetWidgetAdapter(GUI::GetWindowOfNativeWord(parent)))
        return ours;
    // Another client's X window (a host's): the editor goes into a top-level
    // window of ours embedded in it, since only our own top-level windows
    // compose what their children paint.
    W::WindowSystem& windows = W::WindowSystem::Instance();
    auto* x11 = dynamic_cast<W::X11::X11Backend*>(windows.Backend());
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    // Doubles as the test that the parent really is an X window; its width and height also serve
    // as the fallback size below.
    if (x11 == nullptr || !x11->NativeGeometry(static_cast<unsigned long>(parent), x, y, width, height))
        return nullptr;
    // An embedding window left from an earlier attach is reused and embedded in the new parent.
    if (!windows.IsWindow(m_embedWindow))
    {
        static const char* const kEmbedClass = "HalvanePluginEditorEmbed";
        // The class is registered once and shared by all editors in the process, so a colour set
        // on the class would not suit every skin.
        if (!windows.IsWindowClassRegistered(kEmbedClass))
        {
            // A background, so that what the host shows beside the skin is
            // painted; each window takes its skin's colour.
            W::WindowClass embedClass{kEmbedClass, &W::WindowSystem::DefaultProcedure};
            embedClass.background = kEmbedDefaultBackground;
            windows.RegisterWindowClass(embedClass);
        }
        const Core::C2DSize size = m_skinWidget.GetSize();
        W::WindowCreateInfo info;
        info.className = kEmbedClass;
        // Before a skin is loaded the widget may have no size. Each dimension then falls back by
        // itself: a 0 by 0 skin in an 800 by 600 parent starts at 800 by 600.
        info.width = size.width > 0 ? size.width : width;
        info.height = size.height > 0 ? size.height : height;
        m_embedWindow = windows.CreateWindow(info);
        if (m_embedWindow.IsNull())
            return nullptr;
    }
    if (!x11->EmbedInHost(m_embedWindow, static_cast<unsigned long>(parent)))
    {
        // Not kept after a failure, so the next attempt starts with a new window.
        DestroyEmbedWindow();
        return nullptr;
    }
    // The colour is set before the window is shown, so it does not first appear in the default
    // one.
    PaintEmbedBackground();
    windows.ShowWindow(m_embedWindow, true);
    return GUI::GetWidgetAdapter(m_embedWindow);
}

void CAudioPluginSkinGUI::PaintEmbedBackground()
{
    if (m_embedWindow.IsNull())
        return;
    std::uint32_t colour = kEmbedDefaultBackground;
    // The skin's own background colour, when its root is filled with one.
    auto* root = dynamic_cast<AppEngine::CInternalSkinLightWidget*>(m_skinWidget.GetRootLightWidget());
    // Both casts must succeed: a root of another type, or one filled with something other than a
    // plain colour, keeps the default.
    if (root != nullptr)
        if (const auto* fill = dynamic_cast<const Graphics::CColorDrawer*>(root->GetGraphicsWrapper().GetInnerGraphics()))
        {
            const Core::CRGBColor rgb = fill->GetColor();
            // Packs red into the lowest byte: red 0x12, green 0x34 and blue 0x56 give 0x563412.
            colour = static_cast<std::uint32_t>(rgb.red) | (static_cast<std::uint32_t>(rgb.green) << 8) |
                     (static_cast<std::uint32_t>(rgb.blue) << 16);
        }
    W::WindowSystem::Instance().SetBackground(m_embedWindow, colour);
}

void CAudioPluginSkinGUI::DestroyEmbedWindow()
{
    W::WindowSystem& windows = W::WindowSystem::Instance();
    // The window may already be gone, so it is checked before it is destroyed. The handle is
    // cleared in either case, because other methods take a non-null handle to mean that the window
    // exists.
    if (windows.IsWindow(m_embedWindow))
        windows.DestroyWindow(m_embedWindow);
    m_embedWindow = W::WindowHandle();
}

void CAudioPluginSkinGUI::Close()
{
    const Guard guard(m_modelLock);
    // Disconnected before the window goes, so size events raised on the way down are not reported.
    m_skinWidget.GetSizeChangedEvent().DisconnectAll(&m_sizeCommand);
    // Cleared first: destroying the window runs what is still queued on it.
    m_refreshPending = false;
    // A reload still in the queue finds the flag clear and loads nothing into the closed editor.
    m_reloadPending.store(false);
    if (m_skinWidget.HasNativeHandle())
        m_skinWidget.DestroyNative();
    // After the skin widget, which sits inside this window.
    DestroyEmbedWindow();
    m_parent = 0;
}

std::uintptr_t CAudioPluginSkinGUI::GetNativeHandle()
{
    return GUI::GetNativeWindowWord(m_skinWidget.GetNativeHandle());
}

std::uintptr_t CAudioPluginSkinGUI::GetParentForDialogs()
{
    return GetNativeHandle();
}

void CAudioPluginSkinGUI::ResolveParent(std::uintptr_t parent)
{
    // A second call changes nothing, since the widget keeps its first native window; moving it is
    // left to AttachToParent.
    if (m_skinWidget.HasNativeHandle())
        return;
    if (GUI::CWidgetBase* parentWidget = ParentWidgetOf(parent))
        m_skinWidget.Create(*parentWidget);
}

// --- Scale, size, visibility -------------------------------------------------

bool CAudioPluginSkinGUI::SetScale(double scale)
{
    // The exchange compares and stores in one step, so setting the same scale again queues
    // nothing: going from 1.0 to 1.5 and then to 1.5 again asks for one reload.
    if (m_scale.exchange(scale) != scale)
        ScheduleReload();
    return true;
}

void CAudioPluginSkinGUI::ScheduleReload()
{
    // One queued reload serves every change made before it runs; it reads
    // the scale when it runs.
    bool expected = false;
    // Only the caller that turns the flag from false to true posts. If the post fails the flag is
    // cleared again, or no later change could ever queue a reload.
    if (m_reloadPending.compare_exchange_strong(expected, true) && !Post(&CAudioPluginSkinGUI::RunScheduledReload))
        m_reloadPending.store(false);
}

void CAudioPluginSkinGUI::RunScheduledReload()
{
    // Under the model lock: a host thread's calls meet the skin model only
    // between loads.
    const Guard guard(m_modelLock);
    // The flag is cleared before the load, so a scale change made while LoadSkin runs queues
    // another reload instead of being lost.
    if (m_reloadPending.exchange(false))
        LoadSkin();
}

void CAudioPluginSkinGUI::SetVisible(bool visible)
{
    if (m_skinWidget.IsShown() != visible)
        m_skinWidget.Show(visible);
}

void CAudioPluginSkinGUI::SetBounds(const PluginGUIBounds& bounds)
{
    m_skinWidget.SetPosition(Core::C2DPoint(bounds.left, bounds.top));
    // The bounds are edges, not a size: left 10 and right 410 make a width of 400.
    m_skinWidget.SetSize(Core::C2DSize(bounds.right - bounds.left, bounds.bottom - bounds.top));
}

Core::C2DSize& CAudioPluginSkinGUI::GetSize(Core::C2DSize& size)
{
    size = m_skinWidget.GetSize();
    return size;
}

double CAudioPluginSkinGUI::GetOpacity()
{
    return m_skinWidget.GetWindowOpacity();
}

Core::IEventProvider& CAudioPluginSkinGUI::GetOpacityChangedEvent()
{
    return m_skinWidget.GetWindowOpacityChangedEvent();
}

void CAudioPluginSkinGUI::OnSkinSizeChanged()
{
    // The window embedded in a host's takes the editor's size.
    if (!m_embedWindow.IsNull())
    {
        const Core::C2DSize size = m_skinWidget.GetSize();
        // The flags keep the position, stacking order and activation as they are, so the zeros
        // passed for the position have no effect.
        W::WindowSystem::Instance().SetWindowPos(m_embedWindow, W::WindowHandle(), 0, 0, size.width, size.height,
                                                 W::SWP_NOMOVE | W::SWP_NOZORDER | W::SWP_NOACTIVATE);
        // A size change may come from a newly loaded skin, whose background colour can differ.
        PaintEmbedBackground();
    }
    // The change is only noted while a skin is loading, so the listeners do not see sizes from a
    // half-loaded skin. FlushPendingRefresh reports it once, however many changes came before.
    m_refreshPending = true;
    if (m_skinWidget.HasNativeHandle() && m_loadFinished)
        FlushPendingRefresh();
}

void CAudioPluginSkinGUI::FlushPendingRefresh()
{
    if (!m_refreshPending)
        return;
    // Cleared before the listeners run, so a size change that one of them causes is marked again
    // and not dropped.
    m_refreshPending = false;
    m_sizeChangedEvent.Notify();
}

// --- Skin state, gestures, editor notifications ------------------------------

void CAudioPluginSkinGUI::OnSkinStateChanged()
{
    Serialization::IHistoryManager* history = m_connections.GetUndoHistory();
    // Counts as an edit by the user only while the skin is captured and neither an undo step nor a
    // preset load is writing the values. Without these tests, loading a preset would mark it as
    // changed at once.
    if (m_skinWidget.GetDocument().IsCaptured() && (history == nullptr || !history->IsRestoring()) &&
        !m_presetLoading && !m_changedSincePresetLoaded)
        SetChanged(true, true);
    // Raised in every case, also for changes that do not mark the preset as changed.
    m_stateChangedEvent.Notify();
}

void CAudioPluginSkinGUI::OnSkinGestureFinished()
{
    // The count kept at preset load is a baseline. With a baseline of 5, a gesture ending at 5
    // changes nothing, while one ending at 6 marks the preset as changed.
    if (!m_presetLoading && m_skinWidget.GetChangeCount() > m_changeCountAtPresetLoad && !m_changedSincePresetLoaded)
        SetChanged(true, true);
    // The baseline serves one gesture only; after that, any count above 0 is enough.
    m_changeCountAtPresetLoad = 0;
}

void CAudioPluginSkinGUI::MarkSkinStateChanged()
{
    m_skinWidget.GetStateChangedRelay().Execute();
    m_skinWidget.GetChangeCounter().Execute();
}

void CAudioPluginSkinGUI::SetChanged(bool changed, bool notify)
{
    // Listeners hear only real transitions, so repeated edits after the first raise no further
    // event.
    if (m_changedSincePresetLoaded == changed)
        return;
    m_changedSincePresetLoaded = changed;
    if (notify)
        m_changedEvent.Notify();
}

void CAudioPluginSkinGUI::NotifyStateChanged()
{
    Serialization::IHistoryManager* history = m_connections.GetUndoHistory();
    // Nothing is stored while the history restores, since that would record the undo itself as a
    // new step. The history is looked up again here because the connections may have changed since
    // the call was posted.
    if (history != nullptr && !history->IsRestoring())
        history->StoreState();
}

void CAudioPluginSkinGUI::PostStateChanged()
{
    const Guard guard(m_modelLock);
    Serialization::IHistoryManager* history = m_connections.GetUndoHistory();
    // Nothing is queued without an open editor. The restoring test is made here, at the time of
    // the change, as well as when the queued call runs.
    if (m_skinWidget.HasNativeHandle() && history != nullptr && !history->IsRestoring())
        Post(&CAudioPluginSkinGUI::NotifyStateChanged);
}

void CAudioPluginSkinGUI::NotifyEditorOpened()
{
    if (IConnectNotify* callback = m_connections.GetConnectNotify())
        callback->SetConnected(true);
}

void CAudioPluginSkinGUI::NotifyEditorClosed()
{
    if (IConnectNotify* callback = m_connections.GetConnectNotify())
        callback->SetConnected(false);
}

// --- Suspending the skin model -----------------------------------------------

void CAudioPluginSkinGUI::DisableSkinModel()
{
    const Guard guard(m_modelLock);
    // The work can be done at once on this thread; the nested call takes the model lock again, so
    // that lock must allow the same thread to re-enter.
    if (IsGUIThreadOrNoWindow())
    {
        DisableSkinModelNow();
        return;
    }
    // The model itself is disabled only on the GUI thread. Until that queued call runs, the
    // proxies are switched off at once, under the lock held here.
    m_skinWidget.GetDocument().GetModel().SetProxiesActive(false);
    Post(&CAudioPluginSkinGUI::DisableSkinModelNow);
}

void CAudioPluginSkinGUI::DisableSkinModelNow()
{
    const Guard guard(m_modelLock);
    AppEngine::ISkinModel& model = m_skinWidget.GetDocument().GetModel();
    // Disabled before the proxies come back, so they do not become active over a model that is
    // still enabled.
    model.SetEnabled(false);
    model.SetProxiesActive(true);
}

// Uses the same queue as DisableSkinModel, so a disable and an enable posted from another thread
// keep their order.
void CAudioPluginSkinGUI::EnableSkinModel()
{
    const Guard guard(m_modelLock);
    if (IsGUIThreadOrNoWindow())
        EnableSkinModelNow();
    else
        Post(&CAudioPluginSkinGUI::EnableSkinModelNow);
}

void CAudioPluginSkinGUI::EnableSkinModelNow()
{
    const Guard guard(m_modelLock);
    // An enable that was queued before Close finds no window and leaves the model as it is.
    if (m_skinWidget.HasNativeHandle())
        m_skinWidget.GetDocument().GetModel().SetEnabled(true);
}

// --- Customisation -----------------------------------------------------------

bool CAudioPluginSkinGUI::AddCustomActionFactory(const char* name, AppEngine::ICustomActionFactory* factory, bool owned)
{
    return m_skinWidget.GetSkinUIFactory().GetElementsHandler().GetModelFactory().AddCustomActionFactory(name, factory,
                                                                                                         owned);
}

void CAudioPluginSkinGUI::SetConstant(const char* name, const char* value)
{
    // A null value still defines the name, with an empty text.
    if (name != nullptr)
        m_defines.SetAttribute(name, value != nullptr ? value : "");
}

bool CAudioPluginSkinGUI::AddCustomWidgetFactory(const char* element, AppEngine::ICustomWidgetFactory* factory,
                                                 bool owned)
{
    m_skinWidget.GetSkinUIFactory().AddCustomWidgetType(element, factory, owned);
    return true;
}

// --- Web pages, manual, legal ------------------------------------------------

void CAudioPluginSkinGUI::OpenSkinsWebPage()
{
    Platform::OS::OpenWithDesktop("https://www.tollan-audio.com/skins");
}

void CAudioPluginSkinGUI::OpenProductWebPage()
{
    // No update server answers for this product: the user learns what is
    // installed and where a newer version would come from, rather than
    // nothing at all (a browser that does not start says nothing).
    ShowBox("Check for Updates", GetUpdateCheckText().c_str(), false);
}

std::string CAudioPluginSkinGUI::GetUpdateCheckText() const
{
    const DSP::IConstFilterProductInfo* product = m_connections.GetProductInfo();
    const char* name = product != nullptr ? product->GetName() : nullptr;
    const char* version = product != nullptr ? product->GetVersion() : nullptr;
    // Each part has its own fallback. Name "Synth" and version "1.2" give "Synth version 1.2 is
    // installed."; with neither, the text begins "This plug-in is installed; its version is not
    // known."
    std::string text = name != nullptr && *name != '\0' ? name : "This plug-in";
    text += version != nullptr && *version != '\0' ? std::string(" version ") + version + " is installed."
                                                   : std::string(" is installed; its version is not known.");
    return text + "\n\nThis copy cannot check for updates: there is no update server to ask. "
                  "Look for a newer version where you got this one.";
}

void CAudioPluginSkinGUI::OpenUserManual()
{
    const IAudioPluginDataPath* paths = m_connections.GetDataPaths();
    Platform::OS::OpenWithDesktop(paths != nullptr && paths->GetManualFilePath() != nullptr ? paths->GetManualFilePath()
                                                                                             : "");
}

void CAudioPluginSkinGUI::OpenLegalInformation()
{
    const IAudioPluginDataPath* paths = m_connections.GetDataPaths();
    Platform::OS::OpenWithDesktop(paths != nullptr && paths->GetLegalPath() != nullptr ? paths->GetLegalPath() : "");
}

// Matches the whole label, case-sensitively, and searches the asynchronous actions before the
// plain ones. The action found stays owned by the GUI, so the caller must not delete it or keep it
// longer than the GUI.
DataModel::Objects::IConstAction* CAudioPluginSkinGUI::FindAction(const char* label)
{
    if (label == nullptr)
        return m_asyncActions[0].get();
    // The unnamed main-menu action is in this list too, so the name is tested for null before
    // strcmp reads it.
    for (auto& action : m_asyncActions)
        if (action->GetInfo().GetName() != nullptr && std::strcmp(action->GetInfo().GetName(), label) == 0)
            return action.get();
    for (auto& action : m_plainActions)
        if (action->GetInfo().GetName() != nullptr && std::strcmp(action->GetInfo().GetName(), label) == 0)
            return action.get();
    return nullptr;
}

ICustomPluginGUI* CreateSkinGUI()
{
    // The caller owns the result and must expect null when there is no memory for the object; an
    // exception thrown inside the constructor still reaches the caller.
    return new (std::nothrow) CAudioPluginSkinGUI();
}

} // namespace Orvex::Audio::Plugin
