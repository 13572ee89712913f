#pragma once

// Sub-skin widgets and collection item holders for tests of the skin UI
// builder until the skin hosts exist: each builds its markup with a
// CSkinUIFactory into a recording document of its own, placed where the
// builder state given at its making points. CTestSkinMakers registers both
// makers for the life of a test.
#include "Orvex/AppEngine/CSkinParser.h"
#include "Orvex/AppEngine/CSkinParserContext.h"
#include "Orvex/AppEngine/ModelFactory/CSkinModelFactory.h"
#include "Orvex/AppEngine/SkinBindings/CWidgetOpenList.h"
#include "Orvex/AppEngine/SkinModel/CSkinModel.h"
#include "Orvex/AppEngine/SkinUI/CCustomActionFactoryTable.h"
#include "Orvex/AppEngine/SkinUI/CSkinUIFactory.h"
#include "Orvex/AppEngine/SkinUI/CSubSkinNestingScope.h"
#include "Orvex/AppEngine/SkinUI/ISkinItemHolder.h"
#include "Orvex/AppEngine/SkinUI/ISkinItemHolderMaker.h"
#include "Orvex/AppEngine/SkinUI/ISubSkinLightWidget.h"
#include "Orvex/AppEngine/SkinUI/ISubSkinLightWidgetMaker.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/CoreUtilities/CMemMessageLog.h"
#include "Orvex/GUI/LightWidgets/CGraphicsLightWidget.h"
#include "Orvex/Graphics/C2DEmptyGraphics.h"
#include "Support/CRecordingSkinUI.h"
#include "Support/CRecordingSkinWidget.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace Orvex::Testing
{

// One loaded document: what its build registered, released as a holder
// unloads it (connections undone, cells and widgets out of the enclosing
// skin, the model's objects released, then everything deleted).
struct CTestSkinDocument
{
    explicit CTestSkinDocument(AppEngine::CSkinModel& documentModel) : model(documentModel) {}
    ~CTestSkinDocument() { Unload(); }

    void Disconnect()
    {
        if (skinUI != nullptr)
            skinUI->Disconnect();
    }
    // Cells and widgets out of the enclosing skin; nothing deleted.
    void Detach()
    {
        if (skinUI == nullptr)
            return;
        for (const std::unique_ptr<Layout::ILayoutCell>& cell : skinUI->layoutCells)
            cell->RemoveFromParent();
        for (auto it = skinUI->lightWidgets.rbegin(); it != skinUI->lightWidgets.rend(); ++it)
        {
            if (GUI::ILightWidget* parent = (*it)->GetParentLightWidget())
                parent->RemoveChild(it->get());
        }
    }
    void Unload()
    {
        if (skinUI == nullptr)
            return;
        skinUI->Disconnect();
        Detach();
        model.Clear();
        skinWidget.reset();
        skinUI.reset();
        model.Clear();
    }

    AppEngine::CSkinModel& model;
    AppEngine::CWidgetOpenList openList;
    std::unique_ptr<CRecordingSkinUI> skinUI = std::make_unique<CRecordingSkinUI>(model, &openList);
    std::unique_ptr<CRecordingSkinWidget> skinWidget = std::make_unique<CRecordingSkinWidget>(*skinUI);
};

class CTestSubSkinLightWidget final : public GUI::LightWidgets::CGraphicsLightWidget,
                                      public AppEngine::ISubSkinLightWidget
{
public:
    CTestSubSkinLightWidget(AppEngine::ISkinUI& /*owner*/, GUI::IResourcesManager* resources,
                            const AppEngine::CSkinUIElementsHandler::CHandlerState& state,
                            AppEngine::CSkinParserContext* context)
        : CGraphicsLightWidget(new Graphics::C2DEmptyGraphics(true, true), true), m_resources(resources), m_state(state), m_context(context)
    {
    }
    ~CTestSubSkinLightWidget() override
    {
        m_document.reset();
        if (live != nullptr)
            live->erase(std::remove(live->begin(), live->end(), this), live->end());
    }

    GUI::ILightWidget& GetLightWidget() override { return *this; }
    void SetCustomActionFactories(const AppEngine::CSkinModelFactory& factory) override
    {
        m_actions.CopyFrom(factory);
    }
    void SetRootPath(const char* path) override { rootPath = path != nullptr ? path : ""; }
    void SetElementSources(const char* file, const char* markup) override
    {
        m_sources[1] = markup != nullptr ? markup : "";
        m_sources[0] = file != nullptr ? file : "";
        m_index = m_sources[0].empty() && !m_sources[1].empty() ? 1 : 0;
    }
    bool PreParse(const char* source, std::int32_t index, Core::IMessageLog* log) override
    {
        ++preParses;
        m_index = index;
        m_sources[index == 1 ? 1 : 0] = source != nullptr ? source : "";
        // The process's parser maker: a confined process confines sub-skins too.
        const std::unique_ptr<AppEngine::CSkinParser> parser = AppEngine::CSkinModelFactory::MakeParser(log);
        ImportContext(*parser);
        // Nothing is built: only the model's required ids are filled.
        AppEngine::CWidgetOpenList openList;
        CRecordingSkinUI skinUI(m_model, &openList);
        CRecordingSkinWidget skinWidget(skinUI);
        AppEngine::CSkinUIFactory factory(log, parser.get(), skinWidget);
        return index == 1 ? factory.PreParseSkinText(source) : factory.PreParseSkinFile(source);
    }
    bool RequestLoad() override
    {
        if (m_loaded)
            return true;
        if (!m_loadEnabled)
        {
            m_deferred = true;
            return true;
        }
        return Load(nullptr);
    }

    // ISubSkinSource
    const char* GetCurrentSource() const override { return m_sources[m_index].c_str(); }
    std::int32_t GetSourceIndex() const override { return m_index; }
    AppEngine::ISkinModel& GetModel() override { return m_model; }
    bool SetSource(std::int32_t index, const char* source, AppEngine::CModelState* state) override
    {
        const std::string text = source != nullptr ? source : "";
        if (index == m_index && text == m_sources[m_index] && m_loaded)
        {
            if (state != nullptr)
                m_model.LoadState(*state);
            return true;
        }
        m_index = index == 1 ? 1 : 0;
        m_sources[m_index] = text;
        bool result = true;
        if (m_loadEnabled)
        {
            // A load outside the enclosing skin's build counts its own level.
            const AppEngine::CSubSkinNestingScope scope("VELUM_WIDGET", &log);
            result = scope.IsEntered() && Load(state);
        }
        else
            m_deferred = true;
        (m_index == 1 ? m_innerChanged : m_srcChanged).Notify();
        m_sourceChanged.Notify();
        return result;
    }
    Core::IEventProvider& GetSourceChangedEvent() override { return m_sourceChanged; }
    Core::IEventProvider& GetLoadedEvent() override { return m_loadedEvent; }

    const char* GetSrc() const override { return m_sources[0].c_str(); }
    void SetSrc(const char* path) override { SetSource(0, path, nullptr); }
    const char* GetInnerVELUM() const override { return m_sources[1].c_str(); }
    void SetInnerVELUM(const char* markup) override { SetSource(1, markup, nullptr); }
    Core::IEventProvider& GetSrcChangedEvent() override { return m_srcChanged; }
    Core::IEventProvider& GetInnerVELUMChangedEvent() override { return m_innerChanged; }
    bool IsLoadEnabled() const override { return m_loadEnabled; }
    void SetLoadEnabled(bool enabled) override
    {
        if (enabled == m_loadEnabled)
            return;
        m_loadEnabled = enabled;
        if (enabled && m_deferred)
        {
            m_deferred = false;
            Load(nullptr);
        }
    }
    bool IsLoaded() const override { return m_loaded; }
    Core::IEventProvider& GetLoadedChangedEvent() override { return m_loadedChanged; }

    void Disconnect() override
    {
        m_alive = false;
        m_document.reset();
        SetLoaded(false);
    }

    // The document's recordings, null while nothing is loaded.
    CRecordingSkinUI* GetDocument() { return m_document != nullptr ? m_document->skinUI.get() : nullptr; }
    CRecordingSkinWidget* GetDocumentWidget() { return m_document != nullptr ? m_document->skinWidget.get() : nullptr; }
    int loads = 0;
    int preParses = 0;
    // The maker's list of live widgets, which this one leaves when it goes.
    std::vector<CTestSubSkinLightWidget*>* live = nullptr;
    std::string rootPath;
    CoreUtilities::CMemMessageLog log;

private:
    void ImportContext(AppEngine::CSkinParser& parser)
    {
        if (m_context != nullptr)
            parser.ImportContext(*m_context);
    }
    void SetLoaded(bool loaded)
    {
        if (loaded == m_loaded)
            return;
        m_loaded = loaded;
        m_loadedChanged.Notify();
    }
    bool Load(AppEngine::CModelState* state)
    {
        if (!m_alive)
            return false;
        m_document.reset();
        SetLoaded(false);
        const std::string& source = m_sources[m_index];
        if (source.empty())
            return false;
        ++loads;
        m_document = std::make_unique<CTestSkinDocument>(m_model);
        m_document->skinWidget->rootLightWidget = this;
        const std::unique_ptr<AppEngine::CSkinParser> parser = AppEngine::CSkinModelFactory::MakeParser(&log);
        ImportContext(*parser);
        AppEngine::CSkinUIFactory factory(&log, parser.get(), *m_document->skinWidget);
        factory.GetElementsHandler().SetDefaultState(m_state);
        factory.GetElementsHandler().SetResourcesManager(m_resources);
        m_actions.CopyInto(factory.GetElementsHandler().GetModelFactory());
        // The pre-parse leaves the parser in the document's folder: the load
        // starts again from the enclosing skin's context.
        const bool text = m_index == 1;
        bool result = text ? factory.PreParseSkinText(source.c_str()) : factory.PreParseSkinFile(source.c_str());
        ImportContext(*parser);
        result = result && (text ? factory.LoadSkinText(source.c_str()) : factory.LoadSkinFile(source.c_str()));
        if (result && state != nullptr)
            m_model.LoadState(*state);
        if (!result)
            m_document.reset();
        SetLoaded(result);
        m_loadedEvent.Notify();
        return result;
    }

    GUI::IResourcesManager* m_resources;
    AppEngine::CSkinUIElementsHandler::CHandlerState m_state;
    std::unique_ptr<AppEngine::CSkinParserContext> m_context;
    AppEngine::CCustomActionFactoryTable m_actions;
    std::string m_sources[2];
    std::int32_t m_index = 0;
    bool m_loadEnabled = true;
    bool m_loaded = false;
    bool m_deferred = false;
    bool m_alive = true;
    Core::CEventProvider m_srcChanged;
    Core::CEventProvider m_innerChanged;
    Core::CEventProvider m_loadedChanged;
    Core::CEventProvider m_sourceChanged;
    Core::CEventProvider m_loadedEvent;
    AppEngine::CSkinModel m_model{nullptr, nullptr};
    std::unique_ptr<CTestSkinDocument> m_document;
};

// A collection item's holder: its own model, named after the item.
class CTestSkinItemHolder final : public AppEngine::ISkinItemHolder
{
public:
    CTestSkinItemHolder(AppEngine::ISkinUI& /*parent*/, const char* name)
    {
        m_model.SetName(name);
    }
    AppEngine::ISkinUI& GetSkinUI() override { return *m_document.skinUI; }
    void SetEnabled(bool value) override { enabled = value; }
    void ShowLoadingReport(const CoreUtilities::CMemMessageLog& log) override
    {
        reports.push_back(log.CountMessages(Core::IMessageLog::kError));
    }
    void Disconnect() override
    {
        m_document.Disconnect();
        m_model.Clear();
    }
    void Unload() override { m_document.Detach(); }
    ~CTestSkinItemHolder() override
    {
        if (live != nullptr)
            live->erase(std::remove(live->begin(), live->end(), this), live->end());
    }

    // The maker's list of live holders, which this one leaves when it goes.
    std::vector<CTestSkinItemHolder*>* live = nullptr;
    bool enabled = false;
    // The error count of each loading report shown.
    std::vector<std::int32_t> reports;

private:
    AppEngine::CSkinModel m_model{nullptr, nullptr};
    CTestSkinDocument m_document{m_model};
};

// Registers both makers for its life and keeps what they made reachable.
class CTestSkinMakers final : public AppEngine::ISubSkinLightWidgetMaker, public AppEngine::ISkinItemHolderMaker
{
public:
    CTestSkinMakers()
    {
        AppEngine::ISubSkinLightWidgetMaker::Register(this);
        AppEngine::ISkinItemHolderMaker::Register(this);
    }
    ~CTestSkinMakers() override
    {
        AppEngine::ISubSkinLightWidgetMaker::Register(nullptr);
        AppEngine::ISkinItemHolderMaker::Register(nullptr);
    }

    AppEngine::ISubSkinLightWidget* MakeSubSkinLightWidget(AppEngine::ISkinUI& owner,
                                                           GUI::IResourcesManager* resources,
                                                           const AppEngine::CSkinUIElementsHandler::CHandlerState& state,
                                                           AppEngine::CSkinParserContext* context) override
    {
        auto* subSkin = new CTestSubSkinLightWidget(owner, resources, state, context);
        subSkin->live = &subSkins;
        subSkins.push_back(subSkin);
        ++subSkinsMade;
        return subSkin;
    }
    AppEngine::ISkinItemHolder* MakeItemHolder(AppEngine::ISkinUI& parent, const char* name) override
    {
        auto* holder = new CTestSkinItemHolder(parent, name);
        holder->live = &holders;
        holders.push_back(holder);
        ++holdersMade;
        return holder;
    }

    // What was made and still lives, in order, and how many were made.
    std::vector<CTestSubSkinLightWidget*> subSkins;
    std::vector<CTestSkinItemHolder*> holders;
    int subSkinsMade = 0;
    int holdersMade = 0;
};

// Makes test fixtures outlive the documents that hold what the makers made:
// a fixture lists it as its first base.
struct CTestSkinMakersFirst
{
    CTestSkinMakers makers;
};

} // namespace Orvex::Testing
