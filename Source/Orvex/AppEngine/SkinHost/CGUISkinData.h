#pragma once

#include "Orvex/AppEngine/SkinBindings/CWidgetOpenList.h"
#include "Orvex/AppEngine/SkinBindings/ISkinUI.h"
#include "Orvex/AppEngine/SkinModel/CSkinModel.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/IDisconnect.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/Core/ICapture.h"

#include <memory>
#include <string>
#include <vector>

namespace Orvex::Core
{
class IMessageLog;
}

namespace Orvex::DataModel::Objects
{
class ICustomPropertyInitFactory;
}

namespace Orvex::System
{
class ITimerProvider;
}

namespace Orvex::AppEngine
{

// One loaded skin document: its model, everything the skin UI builder made
// for it, whether a user gesture runs anywhere in it (its own controls,
// nested documents, its windows) and whether it is loaded. A nested
// document's holder has the enclosing document's skin UI as owner: it counts
// as loaded only while the owner does, and pre-unloads with it. Both skin
// hosts embed one. GUI thread only.
class CGUISkinData : public virtual ISkinUI, public virtual Core::ICapture, public virtual Core::IDisconnect
{
public:
    // The providers, the factory and the log are the host's and outlive the
    // holder; the owner may be null (a top-level document).
    CGUISkinData(System::ITimerProvider* timerProvider, System::IThreadInvoker* invoker, ISkinUI* owner,
                 DataModel::Objects::ICustomPropertyInitFactory* initFactory, Core::IMessageLog* log);
    // Leaves the owner, then Unload.
    ~CGUISkinData() override;
    CGUISkinData(const CGUISkinData&) = delete;
    CGUISkinData& operator=(const CGUISkinData&) = delete;

    void SetGUIThreadInvoker(System::IThreadInvoker* invoker) { m_guiThreadInvoker = invoker; }

    // The document's own loaded state; notifies when the effective state
    // (IsLoaded) changed.
    void SetLoaded(bool loaded);
    // Native windows of the windows, tooltips and native widgets go, then
    // the unload commands run (nested documents pre-unload this way).
    void PreUnload();
    // PreUnload, Disconnect, then everything registered is deleted and the
    // font files are given back: each leaves the system once, with the last
    // document that loaded it. The unload commands stay registered.
    void Unload();
    // The GUI thread's invoker while the document is loaded, else the
    // model's own: what posted reload requests go through.
    System::IThreadInvoker* GetThreadInvokerForRequests();

    CSkinModel& GetSkinModel() { return m_model; }
    CWidgetOpenList& GetOpenList() { return m_openList; }
    // The pixel scale of the next load; the host writes it before loading.
    void SetScale(double scale) { m_scale = scale; }
    ISkinUI* GetOwner() const { return m_owner; }

    // ISkinUI
    void AddFontFile(const char* path) override;
    void AddWindow(GUI::ISystemObject* window) override;
    void AddNativeWidget(GUI::IWidget* widget) override;
    void AddLightWidget(GUI::ILightWidget* widget) override;
    void AddLayoutCell(Layout::ILayoutCell* cell) override;
    void AddTableRow(Layout::ITableLayoutRow* row) override;
    void AddAuxiliaryObject(Core::ICommand* object) override;
    void AddChildCapture(Core::IConstCapture& capture) override;
    void RemoveChildCapture(Core::IConstCapture& capture) override;
    ISkinWidgetOpenList& GetWidgetOpenList() override { return m_openList; }
    bool SetWidgetOpenListHost(ISkinWidgetOpenList* host) override;
    void AddUnloadCommand(Core::ICommand& command) override;
    void RemoveUnloadCommand(Core::ICommand& command) override;
    int GetRefreshPriority() const override { return m_refreshPriority; }
    void SetRefreshPriority(int priority) override { m_refreshPriority = priority; }
    double GetScale() const override { return m_scale; }
    ISkinModel& GetModel() override { return m_model; }
    System::IThreadInvoker* GetGUIThreadInvoker() override { return m_guiThreadInvoker; }
    bool IsLoaded() const override;
    Core::IEventProvider& GetLoadedChangedEvent() override { return m_loadedChangedEvent; }

    // ICapture: a count, so that nested gestures end once; begin notifies
    // when the count leaves 0, end when it comes back to it.
    Core::IEventProvider& GetBeginCaptureEvent() const override { return m_beginCaptureEvent; }
    Core::IEventProvider& GetEndCaptureEvent() const override { return m_endCaptureEvent; }
    bool IsCaptured() const override { return m_captureCount > 0; }
    void BeginCapture() override;
    void EndCapture() override;

    // Child captures and the open list leave; the auxiliary objects (the
    // controls' disconnections) run and go while the model's objects still
    // exist; then the model releases its objects, the loaded flag clears,
    // the root cells leave their host and the light widgets their parents.
    void Disconnect() override;

private:
    void OnOwnerLoadedChanged();
    void ClearLayoutCells();
    void DetachLightWidgets();

    CSkinModel m_model;
    int m_refreshPriority = 0;
    double m_scale = 1.0;
    Core::TCommand<CGUISkinData> m_ownerLoadedRelay;
    std::vector<std::unique_ptr<GUI::ISystemObject>> m_windows;
    std::vector<std::unique_ptr<GUI::IWidget>> m_nativeWidgets;
    std::vector<std::unique_ptr<GUI::ILightWidget>> m_lightWidgets;
    std::vector<std::unique_ptr<Layout::ILayoutCell>> m_layoutCells;
    std::vector<Layout::ITableLayoutRow*> m_tableRows;
    // Each path once.
    std::vector<std::string> m_fontFiles;
    std::vector<Core::IConstCapture*> m_childCaptures;
    std::vector<Core::ICommand*> m_unloadCommands;
    std::vector<std::unique_ptr<Core::ICommand>> m_auxiliaryObjects;
    System::IThreadInvoker* m_guiThreadInvoker = nullptr;
    CWidgetOpenList m_openList;
    ISkinWidgetOpenList* m_openListHost = nullptr;
    int m_captureCount = 0;
    mutable Core::CEventProvider m_beginCaptureEvent;
    mutable Core::CEventProvider m_endCaptureEvent;
    Core::TCommand<CGUISkinData> m_childBeginCapture;
    Core::TCommand<CGUISkinData> m_childEndCapture;
    Core::TCommand<CGUISkinData> m_ownerUnloadRelay;
    ISkinUI* m_owner;
    bool m_loadedFlag = false;
    Core::CEventProvider m_loadedChangedEvent;
};

} // namespace Orvex::AppEngine
