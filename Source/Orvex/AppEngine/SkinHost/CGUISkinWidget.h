#pragma once

#include "Orvex/AppEngine/SkinHost/CGUISkinData.h"
#include "Orvex/AppEngine/SkinHost/CSkinDescription.h"
#include "Orvex/AppEngine/SkinHost/CInternalSkinLightWidget.h"
#include "Orvex/AppEngine/SkinModel/CModelState.h"
#include "Orvex/AppEngine/SkinUI/CSkinUIFactory.h"
#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/CoreUtilities/CMemMessageLog.h"
#include "Orvex/GUI/CLightWidgetAdapter.h"
#include "Orvex/Graphics/GUI/CResourcesManagerProxy.h"
#include "Orvex/Serialization/ISerializable.h"
#include "Orvex/System/CThreadInvokerSerializer.h"
#include "Orvex/System/CThreadedTimer.h"
#include "Orvex/System/CTimerSerializer.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace Orvex::Serialization
{
class IHistoryManager;
}

namespace Orvex::AppEngine
{

class CSkinParser;
class ISkinModelExposure;

namespace Detail
{
// Built before the adapter that hosts it.
struct CSkinRootHolder
{
    CInternalSkinLightWidget root;
};
} // namespace Detail

// A native widget that shows one whole skin document: it owns the document
// holder with its model, the parser and the builder, the message log of
// every load and the three timing objects that drive the model. A loaded
// document runs (open list, timers, refresh invoker) while the widget's
// native window exists; the window's destruction saves the document's
// persistent values, which every later load applies. Each user gesture that
// changed captured values ends in one edit-finished notification and one
// undo step. GUI thread only, except where an operation says otherwise.
class CGUISkinWidget : private Detail::CSkinRootHolder,
                       public GUI::CLightWidgetAdapter,
                       public CSkinDescription,
                       public virtual Serialization::ISerializable
{
public:
    // The factory of custom property values may be null; it outlives the widget.
    explicit CGUISkinWidget(DataModel::Objects::ICustomPropertyInitFactory* initFactory = nullptr);
    // Destroys the native window first (deactivating the document), unloads,
    // then deletes the background.
    ~CGUISkinWidget() override;
    CGUISkinWidget(const CGUISkinWidget&) = delete;
    CGUISkinWidget& operator=(const CGUISkinWidget&) = delete;

    // The description the SKIN element gave.
    Core::IEventProvider& GetWindowOpacityChangedEvent() { return m_windowOpacityChangedEvent; }

    // A skin loaded over another first unloads it, keeping its persistent
    // values. False, with the widget unloaded, when the builder failed or
    // any error was logged; the loading report (message box, log file) is
    // made as the document's SKIN element asks, also on failure.
    bool LoadSkinFile(const char* path, double scale);
    bool LoadSkinText(const char* text, double scale);
    void UnloadSkin();
    // Only the builder's pre-parse of the file, reported like a load; the
    // ids the skin refers to (null on failure or any error), so that the
    // caller registers only those before LoadSkinFile of the same path.
    ISkinModelExposure* PreParseSkin(const char* path);
    // The loaded path (byte for byte) at the loaded scale.
    bool IsSameSkin(const char* path, double scale) const;
    const char* GetLoadedPath() const { return m_loadedPath.GetString(); }
    double GetLoadedScale() const { return m_loadedScale; }
    void SetPropertyValueFactory(DataModel::Objects::ICustomPropertyInitFactory* factory);
    // Applies the state to the document's model; restored values count as
    // no change.
    void LoadState(CModelState& state);
    // Reads "state" into the state (merged over the current values when the
    // reader is incremental and the window exists); a failed complete read
    // clears it. Always true.
    bool ReadState(const Serialization::IReadDataStream& reader, CModelState& state);
    // Always on the GUI thread: a change made elsewhere is posted, at most
    // one notification queued at a time.
    Core::IEventProvider& GetStateChangedEvent() { return m_stateChangedEvent; }
    // The commands the document's model reports its changes to; another
    // model (the plug-in's) connects its change events to them too. Both may
    // run on any thread while the widget lives.
    Core::ICommand& GetStateChangedRelay() { return m_stateChangedRelay; }
    Core::ICommand& GetChangeCounter() { return m_changeCounter; }
    // Captured-value changes since the current gesture began. Any thread.
    std::int32_t GetChangeCount() const { return m_changeCount.load(); }
    Core::IEventProvider& GetEditFinishedEvent() { return m_editFinishedEvent; }
    // Not owned; null: gestures record no undo step.
    void SetUndoHistory(Serialization::IHistoryManager* history) { m_undoHistory = history; }
    // The second context command, run by a right click when the skin has no
    // right-click action; owned when told.
    void SetDefaultContextCommand(Core::ICommand* command, bool owned);
    // The widget's own window, visible, inside a window that may belong to
    // somebody else (a host's editor window); creating it activates a
    // loaded document. False without a parent or when no window was made.
    bool CreateNativeWindow(Platform::Windowing::WindowHandle parent);
    CGUISkinData& GetDocument() { return m_document; }
    // The builder of every load, with its model factory: a host registers
    // custom widget and action types and constants there before a load.
    CSkinUIFactory& GetSkinUIFactory() { return m_builder; }
    const CModelState& GetStoredState() const { return m_storedState; }
    // The tick source of the model's timers: the threaded timer at refresh
    // priority 1 or 2, else the window's timers.
    System::ITimerProvider& GetTimerSource() { return m_timerSerializer; }
    bool IsThreadedTimerRunning() const { return m_threadedTimer.IsEnabled(); }

    // ISkinWidget
    GUI::IWidget* GetNativeWidget() override { return this; }
    GUI::ILightWidget* GetRootLightWidget() override { return &root; }
    ISkinUI& GetSkinUI() override { return m_document; }
    // 1 and 2 alike: the threaded timer drives the model.
    void SetRefreshPriority(int priority) override;
    bool IsLoaded() const override { return m_document.IsLoaded(); }
    Core::IEventProvider& GetLoadedChangedEvent() override { return m_document.GetLoadedChangedEvent(); }
    // The previous background is deleted; the root keeps its size.
    void SetBackgroundGraphics(Graphics::I2DGraphics* graphics) override;
    // The top-level window gets (x * 220 + 35.5) / 255, never fully clear.
    void SetWindowOpacity(double opacity) override;
    double GetWindowOpacity() const override;
    void SetRightClickAction(Core::ICommand* command, bool owned) override;
    void AttachRightClickAction(const DataModel::Objects::IConstAction* action) override;
    Core::ICommand* GetContextCommand() override;

    // ISerializable: "version" 2, then "state", the persistent values (saved
    // from the model first while the window exists).
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    // ReadState into the stored state, which is then applied to the model.
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

    // Widget events: creation activates the document, destruction
    // deactivates it and gives the top-level window its opacity back, a new
    // root re-applies the opacity and runs the open list again.
    bool OnCreate(const GUI::IWindowCreateEvent& event) override;
    void OnDestroy(const GUI::IEvent& event) override;
    void OnRootChanged(const GUI::IEvent& event) override;

private:
    // What posted state notifications hold instead of the widget, so that
    // one that runs after the widget is gone does nothing.
    struct SStateLink
    {
        CGUISkinWidget* target = nullptr;
        std::atomic<bool> queued{false};
    };
    class CStateNotification;

    bool LoadSkin(const char* source, double scale, bool fromFile);
    void Activate();
    void Deactivate();
    void Unload();
    void RegisterHostObjects();
    // The loading report as the SKIN element asked; the file named when given.
    void Report(const char* skinPath);
    void SaveModelState(CModelState& state, const Containers::IConstNamedAttributes* context, bool partial);
    void ConnectModelRelays();
    void DisconnectModelRelays();
    void UpdateThreadedTimer();
    Platform::Windowing::WindowHandle GetTopLevel() const;

    void OnStateChanged();
    void OnCapturedChange();
    void OnCaptureBegin();
    void OnCaptureEnd();

    GUI::CResourcesManagerProxy m_resources;
    CoreUtilities::CMemMessageLog m_log;
    Core::TCommand<CGUISkinWidget> m_stateChangedRelay;
    Core::TCommand<CGUISkinWidget> m_changeCounter;
    Core::TCommand<CGUISkinWidget> m_captureBeginReset;
    Core::TCommand<CGUISkinWidget> m_captureEndCheck;
    std::atomic<std::int32_t> m_changeCount{0};
    Core::CEventProvider m_stateChangedEvent;
    Core::CEventProvider m_windowOpacityChangedEvent;
    System::CThreadedTimer m_threadedTimer;
    System::CTimerSerializer m_timerSerializer;
    System::CThreadInvokerSerializer m_refreshInvoker;
    CGUISkinData m_document;
    std::unique_ptr<CSkinParser> m_parser;
    CSkinUIFactory m_builder;
    Core::CCharString m_preParsedPath;
    Core::CCharString m_loadedPath;
    double m_loadedScale = 0.0;
    double m_windowOpacity = 1.0;
    bool m_rootWasLayered = false;
    std::uint8_t m_rootAlpha = 255;
    Serialization::IHistoryManager* m_undoHistory = nullptr;
    Core::CEventProvider m_editFinishedEvent;
    // Written by the GUI thread only; SerializeTo saves into it too.
    mutable CModelState m_storedState;
    std::shared_ptr<SStateLink> m_stateLink = std::make_shared<SStateLink>();
    std::atomic<bool> m_windowExists{false};
    bool m_relaysConnected = false;
};

} // namespace Orvex::AppEngine
