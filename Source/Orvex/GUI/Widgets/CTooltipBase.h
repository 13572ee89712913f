#pragma once

#include "Orvex/Core/TArgCommand.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/Core/TIConstValue.h"
#include "Orvex/Core/TOwnership.h"
#include "Orvex/GUI/CWidget.h"
#include "Orvex/GUI/CWidgetEventsTarget.h"
#include "Orvex/Graphics/IFont.h"
#include "Platform/Raster/RasterHandles.h"

#include <list>
#include <memory>

namespace Orvex::GUI::Widgets
{

// The tooltips of the widgets of one host window, shown by one layer
// "tooltips_class32" control with one tool over the whole host. Each known
// widget is an area with a text of its own (or the tooltip's default text);
// entering an area's widget switches the tool to that text, and the widget's
// pointer messages are relayed to the control, which decides when the tip
// shows. A press hides the tip until the release unless show-on-click is
// set. The relay allocates nothing. GUI thread.
class CTooltipBase : public CWidget, public CWidgetEventsTarget
{
public:
    struct TTArea : public Core::TCommand<TTArea>
    {
        TTArea(CTooltipBase& owner, IWidgetBase* areaWidget, IWidgetBase* hoverWidget,
               const Core::TIConstValue<const char*>* areaText, bool ownsText);

        // The pointer entered or left the hover widget: a tip shown for
        // another area goes, and the tool takes this area's text.
        void OnMouseOverChanged();
        // The area's text changed: a hovered area shows it at once.
        void OnTextChanged();
        // The area's text, else the tooltip's default one (may be null).
        const Core::TIConstValue<const char*>* ShownText() const;

        Core::TOwnership<const Core::TIConstValue<const char*>> text;
        std::unique_ptr<Core::TCommand<TTArea>> mouseOverCommand;
        std::unique_ptr<Core::TArgCommand<CTooltipBase, const IEvent&>> nativeEventCommand;
        IWidgetBase* widget;
        // Null for the area of the host widget itself.
        IWidgetBase* hoverWidget;
        CTooltipBase& tooltip;
        bool active = false;
    };

    // Style 1 draws balloons, any other value rectangles. The default text
    // (may be null) is deleted with the tooltip when owned.
    CTooltipBase(const Core::TIConstValue<const char*>* defaultText, int style, bool ownsText);
    ~CTooltipBase() override;

    // Adds an area for the widget (made mouse-sensitive) with its text, or
    // with the default text for null; registered at once on a live control.
    bool AddArea(IWidgetBase& widget, const Core::TIConstValue<const char*>* text, bool ownsText);
    std::size_t GetAreaCount() const { return m_areas.size(); }
    void SetShowOnClick(bool showOnClick) { m_showOnClick = showOnClick; }
    // Keeps a clone and sends it to the control.
    void SetFont(const Graphics::IFont& font);
    // The control's font: the kept one when the control uses it or the
    // handle it was copied from, else a new copy of the control's font
    // handle (which stays the control's). Valid until the next SetFont or
    // a GetFont after the control's font changed.
    Graphics::IFont& GetFont();
    // The tool's text (UTF-8).
    void SetTipText(const char* text);
    Platform::Windowing::WindowHandle GetHostHandle() const { return m_host; }

    // Beside a light widget: the tooltip lives in the light widget's host
    // and the light widget gets an area (unless it has one). False without
    // a host.
    bool CreateInLightWidget(IWidgetBase& anchor) override;
    // In a native widget, which gets an area (unless it has one).
    bool Create(IWidget& parent) override { return CreateForWidget(parent); }
    bool CreateForWidget(IWidget& parent);

    IWidgetEventsTarget& GetEventsTarget() override { return *this; }
    // The control goes: the areas stop listening until the next creation.
    void OnDestroy(const IEvent& event) override;

private:
    bool CreateTooltipWindow(IWidget& parent);
    void Register(TTArea& area);
    void Unregister(TTArea& area, bool release);
    void OnWidgetNativeEvent(const IEvent& event);
    void Activate(bool active);
    void RelayMove();
    bool HasAreaFor(const IWidgetBase& widget) const;

    Platform::Windowing::WindowHandle m_host;
    int m_style;
    bool m_showOnClick = false;
    std::unique_ptr<Graphics::IFont> m_font;
    // The control's handle the kept font was copied from, if it was.
    Platform::Raster::FontHandle m_fontSource = nullptr;
    bool m_fontSet = false;
    Core::TOwnership<const Core::TIConstValue<const char*>> m_defaultText;
    std::list<std::unique_ptr<TTArea>> m_areas;
};

} // namespace Orvex::GUI::Widgets
