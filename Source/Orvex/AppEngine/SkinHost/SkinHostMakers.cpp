// The builder's makers of sub-skin widgets and of collection item holders,
// registered when the library loads (it is linked whole).
#include "Orvex/AppEngine/SkinHost/CGUISubSkinLightWidget.h"
#include "Orvex/AppEngine/SkinHost/CGUISkinData.h"
#include "Orvex/AppEngine/SkinUI/ISkinItemHolder.h"
#include "Orvex/AppEngine/SkinUI/ISkinItemHolderMaker.h"
#include "Orvex/AppEngine/SkinUI/ISubSkinLightWidgetMaker.h"
#include "Orvex/CoreUtilities/CMemMessageLog.h"

namespace Orvex::AppEngine
{

namespace
{

// A collection item's document: a child holder of the enclosing skin's,
// with a model of its own named after the item.
class CSkinItemHolder final : public ISkinItemHolder
{
public:
    CSkinItemHolder(ISkinUI& parent, const char* name)
        : m_document(parent.GetModel().GetTimerProvider(), parent.GetModel().GetThreadInvoker(), &parent,
                     parent.GetModel().GetCustomPropertyInitFactory(), nullptr)
    {
        m_document.GetModel().SetName(name);
        m_document.SetScale(parent.GetScale());
    }
    ISkinUI& GetSkinUI() override { return m_document; }
    void SetEnabled(bool enabled) override
    {
        m_document.GetModel().SetEnabled(enabled);
        m_document.SetLoaded(enabled);
    }
    void ShowLoadingReport(const CoreUtilities::CMemMessageLog& log) override
    {
        // The report reads the log without changing what it keeps.
        CoreUtilities::CMemMessageLog report(log);
        report.ReportSkinLoading(0, true, false, nullptr);
    }
    void Disconnect() override { m_document.Disconnect(); }
    void Unload() override { m_document.Unload(); }

private:
    CGUISkinData m_document;
};

class CSkinHostMakers final : public ISubSkinLightWidgetMaker, public ISkinItemHolderMaker
{
public:
    ISubSkinLightWidget* MakeSubSkinLightWidget(ISkinUI& owner, GUI::IResourcesManager* resources,
                                                const CSkinUIElementsHandler::CHandlerState& state,
                                                CSkinParserContext* context) override
    {
        return new CGUISubSkinLightWidget(owner, resources, state, context);
    }
    ISkinItemHolder* MakeItemHolder(ISkinUI& parent, const char* name) override
    {
        return new CSkinItemHolder(parent, name);
    }
};

const bool g_registered = [] {
    static CSkinHostMakers makers;
    ISubSkinLightWidgetMaker::Register(&makers);
    ISkinItemHolderMaker::Register(&makers);
    return true;
}();

} // namespace

} // namespace Orvex::AppEngine
