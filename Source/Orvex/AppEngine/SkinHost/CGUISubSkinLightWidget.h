#pragma once

#include "Orvex/AppEngine/SkinHost/CGUISkinData.h"
#include "Orvex/AppEngine/SkinHost/CSkinDescription.h"
#include "Orvex/AppEngine/SkinHost/CSkinWidgetMouseTarget.h"
#include "Orvex/AppEngine/SkinHost/GraphicsWrapper.h"
#include "Orvex/AppEngine/SkinUI/CCustomActionFactoryTable.h"
#include "Orvex/AppEngine/SkinUI/CSkinUIElementsHandler.h"
#include "Orvex/AppEngine/SkinUI/ISubSkinLightWidget.h"
#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/CoreUtilities/CMemMessageLog.h"
#include "Orvex/GUI/CLightWidget.h"

#include <list>
#include <memory>
#include <string>

namespace Orvex::AppEngine
{

class CModelState;
struct CSkinParserContext;

// The windowless widget of VELUM_WIDGET and VELUM_WINDOW: a second skin
// document inside a skin, read from a file or from markup written in the
// element. A change of either reloads it on the GUI thread after the caller
// returns (at once while nothing is loaded), carrying the current persistent
// values over. Its document holder is a child of the enclosing skin's: it
// counts as loaded with it, its gestures are the enclosing skin's, and it
// sees the enclosing skin's "window.loaded" and "alive" and nothing else of
// its model. GUI thread only.
class CGUISubSkinLightWidget : public GUI::CLightWidget,
                               public virtual ISubSkinLightWidget,
                               public CSkinDescription
{
public:
    // The resources and the state are the enclosing builder's (the
    // resources shared, the state copied); the parsing context is owned from
    // now on (null: none).
    CGUISubSkinLightWidget(ISkinUI& owner, GUI::IResourcesManager* resources,
                           const CSkinUIElementsHandler::CHandlerState& state, CSkinParserContext* context);
    // Requests still posted do nothing when they run.
    ~CGUISubSkinLightWidget() override;
    CGUISubSkinLightWidget(const CGUISubSkinLightWidget&) = delete;
    CGUISubSkinLightWidget& operator=(const CGUISubSkinLightWidget&) = delete;

    CGUISkinData& GetDocument() { return m_document; }
    bool HasLoadedLast() const { return m_lastLoadSucceeded; }

    // ISubSkinLightWidget
    GUI::ILightWidget& GetLightWidget() override { return *this; }
    void SetCustomActionFactories(const CSkinModelFactory& factory) override { m_actions.CopyFrom(factory); }
    void SetRootPath(const char* path) override;
    void SetElementSources(const char* file, const char* markup) override;
    bool PreParse(const char* source, std::int32_t index, Core::IMessageLog* log) override;
    bool RequestLoad() override;
    const char* GetSrc() const override { return m_sources[0].GetString(); }
    void SetSrc(const char* path) override { SetSource(0, path, nullptr); }
    const char* GetInnerVELUM() const override { return m_sources[1].GetString(); }
    void SetInnerVELUM(const char* markup) override { SetSource(1, markup, nullptr); }
    Core::IEventProvider& GetSrcChangedEvent() override { return m_srcChangedEvent; }
    Core::IEventProvider& GetInnerVELUMChangedEvent() override { return m_innerVELUMChangedEvent; }
    bool IsLoadEnabled() const override { return m_loadEnabled; }
    // Enabling runs the one request kept while loading was disabled.
    void SetLoadEnabled(bool enabled) override;
    bool IsLoaded() const override { return m_document.IsLoaded(); }
    Core::IEventProvider& GetLoadedChangedEvent() override { return m_document.GetLoadedChangedEvent(); }

    // ISubSkinSource
    const char* GetCurrentSource() const override { return m_sources[m_sourceIndex].GetString(); }
    std::int32_t GetSourceIndex() const override { return static_cast<std::int32_t>(m_sourceIndex); }
    ISkinModel& GetModel() override { return m_document.GetModel(); }
    // The same source again (a path compared once normalised) only applies
    // the state to a loaded document. Otherwise the document reloads: now
    // while nothing is loaded, else through a request posted to the GUI
    // thread (kept, the last one only, while loading is disabled). False
    // only when a load made here failed.
    bool SetSource(std::int32_t index, const char* source, CModelState* state) override;
    Core::IEventProvider& GetSourceChangedEvent() override { return m_sourceChangedEvent; }
    Core::IEventProvider& GetLoadedEvent() override { return m_loadedEvent; }

    // IDisconnect: later requests do nothing; the document unloads.
    void Disconnect() override;

    // ISkinWidget: windowless, so no opacity and no refresh priority.
    GUI::IWidget* GetNativeWidget() override { return nullptr; }
    GUI::ILightWidget* GetRootLightWidget() override { return this; }
    ISkinUI& GetSkinUI() override { return m_document; }
    void SetRefreshPriority(int) override {}
    void SetBackgroundGraphics(Graphics::I2DGraphics* graphics) override;
    void SetWindowOpacity(double) override {}
    double GetWindowOpacity() const override { return 1.0; }
    void SetRightClickAction(Core::ICommand* command, bool owned) override;
    void AttachRightClickAction(const DataModel::Objects::IConstAction* action) override;
    Core::ICommand* GetContextCommand() override { return m_mouseTarget.GetContextCommand(); }

    // CLightWidget
    using CLightWidget::GetGraphics;
    Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
    GUI::IMouseTarget& GetMouseHandler() override { return m_mouseTarget; }

private:
    struct SReloadRequest
    {
        std::unique_ptr<CModelState> state;
    };
    // What posted requests hold instead of the widget.
    struct SLink
    {
        CGUISubSkinLightWidget* target = nullptr;
    };
    class CReloadCommand;

    static std::unique_ptr<SReloadRequest> MakeRequest(const CModelState* state);
    void PostRequest(std::unique_ptr<SReloadRequest> request);
    void RunReloadRequest(SReloadRequest* request);
    bool LoadDocument(CModelState* state);
    bool ParseDocument(const char* source, std::uint32_t index, CModelState* state, bool& fileExisted);
    void UnloadDocument();
    void ExposeOwnerObjects();
    void Report(const char* sourceName);
    void OnOwnerModelEnabledChanged();
    Core::CCharString NormalisedPath(const char* path) const;
    Layout::IGroupLayoutCell* GetLayoutHost() const { return m_builderContext.layoutCell; }

    Core::CCharString m_markupSource;
    Core::CCharString m_sources[2];
    std::uint32_t m_sourceIndex = 0;
    bool m_loadEnabled = true;
    GraphicsWrapper m_graphics;
    CSkinWidgetMouseTarget m_mouseTarget;
    ISkinUI& m_owner;
    GUI::IResourcesManager* m_resources;
    CSkinUIElementsHandler::CHandlerState m_builderContext;
    std::unique_ptr<CSkinParserContext> m_parseContext;
    CoreUtilities::CMemMessageLog m_log;
    CGUISkinData m_document;
    Core::TCommand<CGUISubSkinLightWidget> m_ownerModelEnabledRelay;
    Core::CEventProvider m_srcChangedEvent;
    Core::CEventProvider m_innerVELUMChangedEvent;
    Core::CEventProvider m_sourceChangedEvent;
    Core::CEventProvider m_loadedEvent;
    bool m_lastLoadSucceeded = false;
    bool m_alive = true;
    Core::CCharString m_rootPath;
    std::list<std::unique_ptr<SReloadRequest>> m_pendingRequests;
    std::unique_ptr<SReloadRequest> m_deferredRequest;
    CCustomActionFactoryTable m_actions;
    std::shared_ptr<SLink> m_link = std::make_shared<SLink>();
};

} // namespace Orvex::AppEngine
