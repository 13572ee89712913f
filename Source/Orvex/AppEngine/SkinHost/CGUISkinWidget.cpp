/*
 * Hosts one skin document in a widget: builds it from a file or a text, runs it while the native
 * window exists, and carries its persistent values over reloads and through serialization.
 * LoadSkin builds the document, Activate starts it, Deactivate saves its values and stops it, and
 * Unload deletes its contents. Two states must be kept apart: a non-zero m_loadedScale means a
 * skin is built, while m_document.IsLoaded() means it is running. Model changes may come from
 * another thread, so OnStateChanged posts them to the GUI thread. Flagged changes are counted
 * during a gesture and become one undo step at its end.
 */
#include "Orvex/AppEngine/SkinHost/CGUISkinWidget.h"

#include "Orvex/AppEngine/CSkinParser.h"
#include "Orvex/AppEngine/ModelFactory/CSkinModelFactory.h"
#include "Orvex/Audio/Serialization/IHistoryManager.h"
#include "Orvex/Core/IRefreshTime.h"
#include "Orvex/DataModel/Objects/IConstAction.h"
#include "Orvex/GUI/CWidgetAdapter.h"
#include "Orvex/GUI/IWidget.h"
#include "Orvex/GUI/WindowHelpers.h"
#include "Orvex/Graphics/GUI/CResourcesManager.h"
#include "Orvex/Runtime/CDynamicObject.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IWriteDataStream.h"
#include "Platform/Windowing/WindowSystem.h"

namespace Orvex::AppEngine
{

namespace
{

constexpr std::int32_t kRefreshMs = 50;
constexpr std::int32_t kStateVersion = 2;

// These two priorities take their timing from m_threadedTimer; every other value uses the widget's
// own timer provider.
bool IsThreadedPriority(int priority)
{
    return priority == 1 || priority == 2;
}

} // namespace

// Takes a state change to the GUI thread. It shares the link rather than pointing to the widget,
// so it may run after the widget has gone: the target is null by then and nothing happens.
class CGUISkinWidget::CStateNotification final : public Core::ICommand
{
public:
    explicit CStateNotification(std::shared_ptr<SStateLink> link) : m_link(std::move(link)) {}
    // On the GUI thread, like the widget's destruction.
    void Execute() override
    {
        // Cleared before the event is sent, so a change that arrives from another thread during
        // the event queues a new notification and is not lost.
        m_link->queued.store(false);
        if (m_link->target != nullptr)
            m_link->target->m_stateChangedEvent.Notify();
    }

private:
    std::shared_ptr<SStateLink> m_link;
};

CGUISkinWidget::CGUISkinWidget(DataModel::Objects::ICustomPropertyInitFactory* initFactory)
    : CLightWidgetAdapter(&root, false), m_resources(GUI::CResourcesManager::GetInstance()),
      m_stateChangedRelay(this, &CGUISkinWidget::OnStateChanged),
      m_changeCounter(this, &CGUISkinWidget::OnCapturedChange),
      m_captureBeginReset(this, &CGUISkinWidget::OnCaptureBegin),
      m_captureEndCheck(this, &CGUISkinWidget::OnCaptureEnd), m_threadedTimer(&GetThreadInvoker(), false),
      m_timerSerializer(&GetTimerProvider(), false), m_refreshInvoker(&GetThreadInvoker(), nullptr, kRefreshMs),
      m_document(&m_timerSerializer, &m_refreshInvoker, nullptr, initFactory, &m_log),
      m_parser(CSkinModelFactory::MakeParser(&m_log)), m_builder(&m_log, m_parser.get(), *this, nullptr)
{
    m_stateLink->target = this;
    // The document's model runs on m_refreshInvoker and m_timerSerializer, so stopping those two
    // halts it. The real GUI invoker is given separately, for requests made while the document is
    // loaded.
    m_document.SetGUIThreadInvoker(&GetThreadInvoker());
    m_builder.GetElementsHandler().SetResourcesManager(&m_resources);
    m_document.GetBeginCaptureEvent().Connect(m_captureBeginReset);
    m_document.GetEndCaptureEvent().Connect(m_captureEndCheck);
}

CGUISkinWidget::~CGUISkinWidget()
{
    // A notification still queued, or run while the window goes, finds no
    // widget.
    m_stateLink->target = nullptr;
    // The window's end deactivates the document while every member exists.
    if (HasNativeHandle())
        DestroyNative();
    // With the relays gone, a capture that ends during the unload cannot store an undo step from a
    // half-deleted document.
    m_document.GetBeginCaptureEvent().DisconnectAll(&m_captureBeginReset);
    m_document.GetEndCaptureEvent().DisconnectAll(&m_captureEndCheck);
    Unload();
    // The wrapper hands back the graphics it held, and this widget deletes them.
    delete root.GetGraphicsWrapper().SetInnerGraphics(nullptr);
}

Platform::Windowing::WindowHandle CGUISkinWidget::GetTopLevel() const
{
    const Platform::Windowing::WindowHandle window = GetNativeHandle();
    return window ? GUI::GetTopLevelHandle(window) : Platform::Windowing::WindowHandle();
}

// ---- Loading ----

bool CGUISkinWidget::LoadSkinFile(const char* path, double scale)
{
    return LoadSkin(path, scale, true);
}

bool CGUISkinWidget::LoadSkinText(const char* text, double scale)
{
    return LoadSkin(text, scale, false);
}

void CGUISkinWidget::RegisterHostObjects()
{
    CSkinModel& model = m_document.GetSkinModel();
    auto* thread = new Runtime::CDynamicObject(1);
    thread->AddInterface<Core::IRefreshTime>(&m_refreshInvoker, 0, Runtime::GUIDs::TypeGUID::IRefreshTime);
    model.AddEntry("orvexUI.model_thread", thread);
    auto* widget = new Runtime::CDynamicObject(1);
    widget->AddInterface<GUI::IWidget>(this, 0, GUI::IWidget::kInterfaceId);
    model.AddEntry("orvexUI.widget", widget);
}

// Only reads the log; the callers count the errors before clearing it. The path is null for a skin
// loaded from text.
void CGUISkinWidget::Report(const char* skinPath)
{
    if (GetShowMessages())
    {
        const Platform::Windowing::WindowHandle top = GetTopLevel();
        m_log.ReportSkinLoading(top ? top.Value() : 0, GetShowWarnings(), GetShowInfo(), skinPath);
    }
    if (GetLogFilePath()[0] != '\0')
        m_log.WriteLoadingReport(GetLogFilePath(), GetShowWarnings(), GetShowInfo(), skinPath);
}

// A successful PreParseSkin is used only when it read this same path and no skin had to be
// unloaded first. If the builder holds a pre-parse of anything else, the source is pre-parsed
// again; if it holds none, the builder does that itself while loading. The scale must not be 0,
// which marks that nothing is loaded.
bool CGUISkinWidget::LoadSkin(const char* source, double scale, bool fromFile)
{
    if (source == nullptr)
        return false;
    // A new document replaces the loaded one, whose persistent values stay.
    bool preParsed = fromFile && m_preParsedPath == source;
    if (m_loadedScale != 0.0)
    {
        // Deactivate comes before Unload because it saves the running skin's persistent values,
        // which the build below then applies to the new one.
        Deactivate();
        Unload();
        // The unload forgot what a pre-parse noted.
        preParsed = false;
    }
    m_preParsedPath = "";
    m_loadedPath = "";
    m_loadedScale = 0.0;
    RegisterHostObjects();
    m_document.SetScale(scale);
    // The builder skips its own pre-parse after one: it must have read this
    // very source.
    bool built = (preParsed && m_builder.IsPreParsed()) || !m_builder.IsPreParsed() ||
                 (fromFile ? m_builder.PreParseSkinFile(source) : m_builder.PreParseSkinText(source));
    // The saved persistent values are applied as the build ends, before
    // anything runs; the copy keeps the stored state as it was saved.
    CModelState stored(m_storedState);
    CSkinModelFactory& models = m_builder.GetElementsHandler().GetModelFactory();
    // The factory now points to a local variable, so both pointers must be reset before this
    // function returns.
    models.SetSavedState(&stored);
    models.SetGUICapture(&m_document);
    built = built && (fromFile ? m_builder.LoadSkinFile(source) : m_builder.LoadSkinText(source));
    models.SetSavedState(nullptr);
    models.SetGUICapture(nullptr);
    // Read before the log is cleared below.
    const std::int32_t errors = m_log.CountMessages(Core::IMessageLog::kError);
    m_document.GetSkinModel().SetEnabled(true);
    Report(fromFile ? source : nullptr);
    m_log.Clear();
    m_resources.ClearCache(false);
    m_parser->ResetHandlers();
    m_builder.GetElementsHandler().ResetBuildState();
    // A build that finishes but logged even one error is refused: the document is emptied and
    // m_loadedScale stays 0, so Activate has nothing to start. The previous skin is not brought
    // back.
    const bool result = built && errors == 0;
    if (!result)
    {
        Unload();
        return false;
    }
    // Set before Activate, which returns at once while the scale is 0. Without a window the skin
    // stays built but idle until OnCreate activates it.
    m_loadedScale = scale;
    m_loadedPath = fromFile ? source : "";
    if (HasNativeHandle())
        Activate();
    return true;
}

// Reads the skin without building it, so the host can see which objects it asks for. The path is
// noted only on success; after a failure LoadSkin does not rely on what was read. The result
// belongs to the document's model.
ISkinModelExposure* CGUISkinWidget::PreParseSkin(const char* path)
{
    m_preParsedPath = "";
    if (path == nullptr)
        return nullptr;
    const bool parsed = m_builder.PreParseSkinFile(path);
    const std::int32_t errors = m_log.CountMessages(Core::IMessageLog::kError);
    Report(path);
    m_log.Clear();
    if (!parsed || errors != 0)
        return nullptr;
    m_preParsedPath = path;
    return &m_document.GetModel().GetRequiredObjects();
}

bool CGUISkinWidget::IsSameSkin(const char* path, double scale) const
{
    // Another scale counts as another skin, because the scale goes into the build. A skin loaded
    // from text has an empty path and so does not match a file.
    return path != nullptr && scale == m_loadedScale && m_loadedPath == path;
}

// The stored state is left alone, so the values saved by Deactivate are there for the next load.
void CGUISkinWidget::UnloadSkin()
{
    Deactivate();
    Unload();
    m_preParsedPath = "";
    m_loadedPath = "";
    m_loadedScale = 0.0;
}

// ---- Running ----

void CGUISkinWidget::ConnectModelRelays()
{
    if (m_relaysConnected)
        return;
    // The flag also tells LoadState whether the change counter is attached, so it must change
    // together with the connections.
    m_relaysConnected = true;
    CSkinModel& model = m_document.GetSkinModel();
    model.GetPersistentChangeEvent().Connect(m_stateChangedRelay);
    model.GetFlaggedPersistentChangeEvent().Connect(m_changeCounter);
}

void CGUISkinWidget::DisconnectModelRelays()
{
    if (!m_relaysConnected)
        return;
    m_relaysConnected = false;
    CSkinModel& model = m_document.GetSkinModel();
    model.GetPersistentChangeEvent().DisconnectAll(&m_stateChangedRelay);
    model.GetFlaggedPersistentChangeEvent().DisconnectAll(&m_changeCounter);
}

void CGUISkinWidget::UpdateThreadedTimer()
{
    m_threadedTimer.SetEnabled(m_document.IsLoaded() && IsThreadedPriority(m_document.GetRefreshPriority()));
}

void CGUISkinWidget::Activate()
{
    // Nothing to run while nothing is loaded.
    if (m_document.IsLoaded() || m_loadedScale == 0.0)
        return;
    m_document.GetSkinModel().SetEnabled(true);
    CWidgetOpenList& openList = m_document.GetOpenList();
    openList.SetOpen(true);
    openList.Execute();
    ConnectModelRelays();
    m_refreshInvoker.Start();
    // UpdateThreadedTimer would not do here: it asks whether the document is loaded, and that
    // becomes true only at the end of this function.
    m_threadedTimer.SetEnabled(IsThreadedPriority(m_document.GetRefreshPriority()));
    m_timerSerializer.SetEnabled(true);
    m_refreshInvoker.Execute();
    // Comes last, so whoever hears the event finds the timers and the invoker running. Until then
    // GetThreadInvokerForRequests still returns the model's own invoker.
    m_document.SetLoaded(true);
}

void CGUISkinWidget::Deactivate()
{
    if (!m_document.IsLoaded())
        return;
    // The values are saved first, while the model is still enabled and its objects exist.
    // OnDestroy relies on this by calling here before the window handle goes.
    if (HasNativeHandle())
    {
        SaveModelState(m_storedState, nullptr, false);
        m_storedState.RefreshPropertyInitCommands();
        m_resources.ClearCache(false);
    }
    // Timers stop before the flush, so they add no new work while the waiting calls run. The
    // relays are still connected at that point and report what those calls change.
    m_threadedTimer.SetEnabled(false);
    m_timerSerializer.SetEnabled(false);
    m_refreshInvoker.FlushNow();
    m_refreshInvoker.Stop();
    DisconnectModelRelays();
    CWidgetOpenList& openList = m_document.GetOpenList();
    openList.SetOpen(false);
    openList.Reset();
    // From here a second Deactivate returns at once.
    m_document.SetLoaded(false);
    m_document.GetSkinModel().SetEnabled(false);
    m_document.PreUnload();
}

void CGUISkinWidget::Unload()
{
    m_threadedTimer.SetEnabled(false);
    m_timerSerializer.SetEnabled(false);
    m_refreshInvoker.Stop();
    // Waiting calls are dropped, not run as in Deactivate, since the objects they would reach are
    // about to be deleted.
    m_refreshInvoker.DropAll();
    DisconnectModelRelays();
    m_document.Unload();
    // Taking the document apart can post new calls, for example from the controls' disconnections.
    // They would reach deleted objects, so the queue is emptied again.
    m_refreshInvoker.DropAll();
}

void CGUISkinWidget::SetRefreshPriority(int priority)
{
    if (priority == m_document.GetRefreshPriority())
        return;
    m_document.SetRefreshPriority(priority);
    // Going from 0 to 1 moves the serializer to the threaded timer; going from 1 to 2 keeps it
    // there. While the document is not loaded only the provider changes, and Activate switches the
    // timer on later.
    m_timerSerializer.SetBaseProvider(IsThreadedPriority(priority) ? static_cast<System::ITimerProvider*>(&m_threadedTimer)
                                                                   : &GetTimerProvider());
    if (m_document.IsLoaded())
        UpdateThreadedTimer();
}

// ---- Change counting and undo steps ----

void CGUISkinWidget::OnStateChanged()
{
    // May run on the model's thread, so it tests an atomic flag instead of the window handle.
    if (!m_windowExists.load())
        return;
    System::IThreadInvoker& invoker = GetThreadInvoker();
    if (invoker.IsCurrentThread())
    {
        m_stateChangedEvent.Notify();
        return;
    }
    // exchange returns the old value: the first change of a burst gets false and posts, the
    // following ones get true and leave. Ten changes before the GUI thread gets to run thus give
    // one event.
    if (m_stateLink->queued.exchange(true))
        return;
    // If posting fails the mark must be taken back, or every later change would think a
    // notification is on its way.
    if (!invoker.InvokeAsync(new CStateNotification(m_stateLink), true))
        m_stateLink->queued.store(false);
}

void CGUISkinWidget::OnCapturedChange()
{
    m_changeCount.fetch_add(1);
}

void CGUISkinWidget::OnCaptureBegin()
{
    // Changes made before the gesture must not count towards its undo step.
    m_changeCount.exchange(0);
}

void CGUISkinWidget::OnCaptureEnd()
{
    // A drag that changes flagged values five times ends with a count of 5 and stores one step; a
    // click that changes none stores nothing. While the history restores a state nothing is
    // stored, so an undo does not become a step itself.
    if (m_changeCount.load() <= 0 || m_undoHistory == nullptr || m_undoHistory->IsRestoring())
        return;
    // Listeners hear of the finished edit before the step is stored.
    m_editFinishedEvent.Notify();
    m_undoHistory->StoreState();
}

void CGUISkinWidget::LoadState(CModelState& state)
{
    // Values applied from a state are not user edits, so the counter is detached meanwhile. It is
    // attached again only if it was before, to stay in step with m_relaysConnected. The
    // state-changed relay stays, so the host still hears of the load.
    const bool counting = m_relaysConnected;
    if (counting)
        m_document.GetSkinModel().GetFlaggedPersistentChangeEvent().DisconnectAll(&m_changeCounter);
    m_document.GetSkinModel().LoadState(state);
    if (counting)
        m_document.GetSkinModel().GetFlaggedPersistentChangeEvent().Connect(m_changeCounter);
}

void CGUISkinWidget::SetPropertyValueFactory(DataModel::Objects::ICustomPropertyInitFactory* factory)
{
    m_document.GetSkinModel().SetCustomPropertyInitFactory(factory);
    m_storedState.SetCustomPropertyInitFactory(factory);
}

// ---- Host settings ----

void CGUISkinWidget::SetBackgroundGraphics(Graphics::I2DGraphics* graphics)
{
    const Core::C2DSize size = root.GetSize();
    // New graphics get the root's size before they are put in place; the ones they replace are
    // deleted. Null just removes the old ones.
    if (graphics != nullptr)
        graphics->SetSize(size);
    delete root.GetGraphicsWrapper().SetInnerGraphics(graphics);
}

void CGUISkinWidget::SetWindowOpacity(double opacity)
{
    const double previous = m_windowOpacity;
    // Kept even without a top-level window, because OnRootChanged applies the stored value to the
    // next one. That call passes the same value again, so it sends no event.
    m_windowOpacity = opacity;
    const Platform::Windowing::WindowHandle top = GetTopLevel();
    if (!top)
        return;
    // Opacity 0 gives 35.5 / 255, about 0.14, 0.5 gives about 0.57 and 1 gives just over 1, so the
    // window does not vanish completely at 0.
    GUI::SetWindowOpacity(top, static_cast<float>((opacity * 220.0 + 35.5) / 255.0));
    if (opacity != previous)
        m_windowOpacityChangedEvent.Notify();
}

double CGUISkinWidget::GetWindowOpacity() const
{
    const Platform::Windowing::WindowHandle top = GetTopLevel();
    // An opaque top-level window counts as 1.0, whatever value was stored.
    return top && GUI::IsOpaqueNative(top) ? 1.0 : m_windowOpacity;
}

void CGUISkinWidget::SetRightClickAction(Core::ICommand* command, bool owned)
{
    root.GetSkinMouseTarget().SetFirstCommand(command, owned);
}

void CGUISkinWidget::AttachRightClickAction(const DataModel::Objects::IConstAction* action)
{
    // The model keeps the action and hands it out read-only; running it is
    // what the skin asked for.
    SetRightClickAction(const_cast<DataModel::Objects::IConstAction*>(action), false);
}

Core::ICommand* CGUISkinWidget::GetContextCommand()
{
    return root.GetSkinMouseTarget().GetContextCommand();
}

void CGUISkinWidget::SetDefaultContextCommand(Core::ICommand* command, bool owned)
{
    root.GetSkinMouseTarget().SetSecondCommand(command, owned);
}

// ---- State ----

void CGUISkinWidget::SaveModelState(CModelState& state, const Containers::IConstNamedAttributes* context,
                                    bool partial)
{
    m_document.GetSkinModel().SaveState(state, context, partial);
}

bool CGUISkinWidget::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    // A running document is saved first; otherwise the state goes out as the last save or read
    // left it.
    if (HasNativeHandle() && m_document.IsLoaded())
    {
        // Saving the values refreshes the stored state, which this widget owns.
        const_cast<CGUISkinWidget*>(this)->SaveModelState(m_storedState, stream.GetAttributes(), false);
    }
    stream.WriteInt("version", kStateVersion);
    stream.WriteObject("state", m_storedState);
    return true;
}

bool CGUISkinWidget::ReadState(const Serialization::IReadDataStream& reader, CModelState& state)
{
    // An incremental stream may bring only some of the values, so the current ones are saved into
    // the state first and the stream is read over them.
    if (reader.IsIncremental() && HasNativeHandle() && m_document.IsLoaded())
        SaveModelState(state, reader.GetAttributes(), true);
    // A full stream without a state means no values, so old ones are cleared; an incremental one
    // leaves them as they are.
    if (!reader.ReadObject("state", state) && !reader.IsIncremental())
        state.Clear();
    return true;
}

bool CGUISkinWidget::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    const bool result = ReadState(stream, m_storedState);
    // The model gets a copy, so the stored state stays as read and a later LoadSkin can apply it
    // again.
    CModelState applied(m_storedState);
    LoadState(applied);
    return result;
}

bool CGUISkinWidget::CreateNativeWindow(Platform::Windowing::WindowHandle parent)
{
    // Fails for a null parent and for a window that has no widget adapter.
    GUI::CWidgetBase* parentWidget = parent ? GUI::GetWidgetAdapter(parent) : nullptr;
    return parentWidget != nullptr && CreateChild(*parentWidget, true, true, 0);
}

// ---- Widget events ----

bool CGUISkinWidget::OnCreate(const GUI::IWindowCreateEvent& event)
{
    const Platform::Windowing::WindowHandle top = GetTopLevel();
    // The top-level window's layering and alpha are noted before the skin changes its opacity, so
    // that OnDestroy can put them back.
    m_rootWasLayered = top && !GUI::IsOpaqueNative(top);
    m_rootAlpha = m_rootWasLayered ? Platform::Windowing::WindowSystem::Instance().GetLayeredAlpha(top) : 255;
    m_windowOpacity = 1.0;
    if (!CLightWidgetAdapter::OnCreate(event))
        return false;
    // Set before Activate, since OnStateChanged ignores changes until then.
    m_windowExists.store(true);
    root.SetAutoFocus(false);
    Activate();
    return true;
}

void CGUISkinWidget::OnDestroy(const GUI::IEvent& event)
{
    // Must come first: the handle still exists, so the persistent values are saved.
    Deactivate();
    m_windowExists.store(false);
    // A noted alpha of 200 gives 200.5 / 255, about 0.79; a window that was not layered goes back
    // to 1.
    if (const Platform::Windowing::WindowHandle top = GetTopLevel())
        GUI::SetWindowOpacity(top, m_rootWasLayered ? (m_rootAlpha + 0.5f) / 255.0f : 1.0f);
    CLightWidgetAdapter::OnDestroy(event);
}

void CGUISkinWidget::OnRootChanged(const GUI::IEvent& event)
{
    CLightWidgetAdapter::OnRootChanged(event);
    if (!GetTopLevel())
        return;
    // The widget may now sit under another top-level window, which does not have the skin's
    // opacity yet.
    SetWindowOpacity(m_windowOpacity);
    // What the document opens waits for its activation.
    if (m_document.IsLoaded())
        m_document.GetOpenList().Execute();
}

} // namespace Orvex::AppEngine
