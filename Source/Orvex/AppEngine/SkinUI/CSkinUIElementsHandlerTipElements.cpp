// The tooltip elements of CSkinUIElementsHandler: TOOLTIP and PARAM_TOOLTIP
// give the widget that encloses them a tip, one native tooltip per widget
// level.
#include "Orvex/AppEngine/SkinUI/CSkinUIElementsHandler.h"

#include "Orvex/AppEngine/SkinUI/THostCommand.h"
#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/Core/TIReturnCommand.h"
#include "Orvex/DataModel/Controls/CParamTextViewer.h"
#include "Orvex/Graphics/CFont.h"
#include "Orvex/Graphics/CFontDescription.h"
#include "Orvex/GUI/ILightWidget.h"
#include "Orvex/GUI/IWidget.h"
#include "Orvex/GUI/IWindow.h"
#include "Orvex/GUI/Widgets/CTooltipBase.h"

#include <cstring>

namespace Orvex::AppEngine
{

using Attributes = Containers::IConstNamedAttributes;

namespace
{

// The deferred creation of a tooltip over its host: beside a light widget,
// in a native widget, or in a window's content (never as the content).
template <typename T>
class TOpenTooltipCommand : public Core::TIReturnCommand<bool>
{
public:
    TOpenTooltipCommand(GUI::Widgets::CTooltipBase& tooltip, T& host) : m_tooltip(tooltip), m_host(host) {}
    bool Execute() override { return Open(m_host); }

private:
    bool Open(GUI::ILightWidget& host) { return m_tooltip.CreateInLightWidget(host); }
    bool Open(GUI::IWidget& host) { return m_tooltip.CreateForWidget(host); }
    bool Open(GUI::IWindow& host)
    {
        GUI::IWidget* content = host.GetContent();
        return content != nullptr && m_tooltip.CreateForWidget(*content);
    }

    GUI::Widgets::CTooltipBase& m_tooltip;
    T& m_host;
};

} // namespace

void CSkinUIElementsHandler::ApplyTooltipAttributes(GUI::Widgets::CTooltipBase& tooltip, const Attributes& attributes)
{
    tooltip.SetShowOnClick(attributes.IsTrue("show_on_click"));
    // Tooltips look like the system's, not like the skin's text.
    Graphics::CFontDescription font(GetDefaultTooltipFont());
    int sizeMode = GetCurrentFontSizeMode();
    ApplyFontAttributes(font, sizeMode, attributes);
    tooltip.SetFont(Graphics::CFont(font));
}

bool CSkinUIElementsHandler::AddTooltip(const Attributes& attributes, Core::TIConstValue<const char*>* source)
{
    // Exactly this spelling: "Balloon" stays plain.
    const char* style = attributes.GetAttribute("tip_style");
    const bool balloon = style != nullptr && std::strcmp(style, "balloon") == 0;
    const CWidgetLevel& level = TopLevel();
    const bool shared = !attributes.IsFalse("shared");
    if (level.tooltip != nullptr && level.lightContainer != nullptr && shared)
    {
        level.tooltip->AddArea(*level.lightContainer, source, true);
        return true;
    }

    auto* tooltip = new GUI::Widgets::CTooltipBase(source, balloon ? 1 : 0, true);
    GetSkinUI().AddWindow(tooltip);
    ApplyTooltipAttributes(*tooltip, attributes);
    QueueHostCommand(MakeHostCommand<TOpenTooltipCommand>(level, *tooltip));
    if (!m_levels.empty())
        m_levels.back().tooltip = tooltip;
    return true;
}

bool CSkinUIElementsHandler::HandleTooltip(const Attributes& attributes)
{
    return AddTooltip(attributes, MakeTooltipSource(attributes, false));
}

bool CSkinUIElementsHandler::HandleParamTooltip(const Attributes& attributes)
{
    Core::TIConstValue<const char*>* source = MakeTooltipSource(attributes, true);
    bool content = true;
    if (auto* viewer = dynamic_cast<DataModel::Controls::CParamTextViewer*>(source))
        content = GetModelFactory().SetupStringFormat(viewer->GetFormatter(), attributes, nullptr);
    return AddTooltip(attributes, source) && content;
}

} // namespace Orvex::AppEngine
