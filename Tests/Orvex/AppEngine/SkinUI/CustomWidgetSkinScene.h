#pragma once

// A skin of an application widget (the tag "GAUGE", filling itself through
// its device context), a TEXT bound to a string and a widget with a TOOLTIP,
// shown in the test host's window the same way on either back end. Its
// reference, Tests/Data/Graphics/custom-widget-skin.png, is the headless
// captures side by side: the window, the window once the string changed,
// and the shown tip.
#include "ShownSkinSupport.h"
#include "SkinUITestSupport.h"

#include "Orvex/AppEngine/SkinUI/CCustomWidgetWrapper.h"
#include "Orvex/DataModel/StringCaptureKind.h"
#include "Orvex/GUI/Widgets/CTooltipBase.h"
#include "Orvex/Runtime/AppEngine/IConstAppObjectsDictionary.h"
#include "Platform/Raster/Objects.h"
#include "Platform/Windowing/Controls/CommonControls.h"
#include "Platform/Windowing/WindowSystem.h"

#include "Support/CTestCustomWidget.h"

#include <cairo.h>

#include <chrono>
#include <string>

namespace SkinUITest
{

inline std::string CustomWidgetSkinReference()
{
    return std::string(HALVANE_TEST_DATA_DIR) + "/Graphics/custom-widget-skin.png";
}

// The picture's size; 0 x 0 when the file is unreadable.
inline Platform::Windowing::Point PictureSize(const std::string& file)
{
    cairo_surface_t* picture = cairo_image_surface_create_from_png(file.c_str());
    Platform::Windowing::Point size{0, 0};
    if (cairo_surface_status(picture) == CAIRO_STATUS_SUCCESS)
        size = Platform::Windowing::Point{cairo_image_surface_get_width(picture),
                                          cairo_image_surface_get_height(picture)};
    cairo_surface_destroy(picture);
    return size;
}

// The application widget's fill colour.
constexpr Platform::Raster::ColorRef kGaugeColour = Platform::Raster::MakeColorRef(220, 60, 40);
// The caption after the change.
constexpr const char* kChangedCaption = "Level 7";

// The record comes first: the widgets refer to it until the host that
// deletes them is gone.
struct CGaugeRecordHolder
{
    Orvex::Testing::CCustomWidgetRecord record;
};

class CCustomWidgetSkinScene : public CGaugeRecordHolder, public CSkinUIFixture
{
public:
    CCustomWidgetSkinScene()
    {
        record.width = 48;
        record.height = 32;
        // Inset: the skin's background shows around the fill, at the
        // widget's place.
        record.fill = Platform::Raster::RectEdges{4, 3, 44, 29};
        record.color = kGaugeColour;
        factory.AddCustomWidgetType("GAUGE", new Orvex::Testing::CTestCustomWidgetFactory(record), true);
    }
    // The tooltips let go of their areas' widgets before those go, and of
    // their texts after the skin has cut them from the model.
    ~CCustomWidgetSkinScene()
    {
        host.skinUI->Disconnect();
        host.skinUI->windows.clear();
    }

    // Builds and opens the skin in the host's window and shows it.
    bool Show()
    {
        return ShowSkin(*this, R"(<SKIN background_color="#23272f" text_color="#e6e6e6" font_size="12">
            <STRING id="caption" default="Custom"/>
            <ROW margin="10" spacing="8" v_align="center">
              <GAUGE/>
              <TEXT string_id="caption" text_h_align="left" width="90"/>
              <WIDGET width="60" height="32" background_color="#4870d0"><TOOLTIP text="Tip of the pad"/></WIDGET>
            </ROW></SKIN>)");
    }

    Platform::Windowing::WindowHandle Window() const { return host.window.GetNativeHandle(); }

    Orvex::DataModel::ICaptureString* Caption()
    {
        auto* dictionary =
            dynamic_cast<Orvex::AppEngine::IConstAppObjectsDictionary*>(&host.model.GetObjectsDictionary());
        return dictionary != nullptr ? dictionary->GetObject<Orvex::DataModel::ICaptureString>("caption", false)
                                     : nullptr;
    }

    // The native tooltip of the skin's TOOLTIP; null before the skin opens.
    Platform::Windowing::WindowHandle TipWindow() const
    {
        for (const auto& window : host.skinUI->windows)
            if (auto* tooltip = dynamic_cast<Orvex::GUI::Widgets::CTooltipBase*>(window.get()))
                return tooltip->HasNativeHandle() ? tooltip->GetNativeHandle() : Platform::Windowing::WindowHandle();
        return Platform::Windowing::WindowHandle();
    }

    // A point inside the tooltip's widget (the skin's last light widget),
    // on the screen; (-1, -1) when the skin has no such widget.
    Platform::Windowing::Point TipWidgetPoint() const
    {
        const auto& widgets = host.skinUI->lightWidgets;
        if (widgets.size() != 3 || dynamic_cast<Orvex::AppEngine::CCustomWidgetWrapper*>(widgets[0].get()) == nullptr)
            return Platform::Windowing::Point{-1, -1};
        const Orvex::Core::C2DPoint origin = widgets[2]->GetOriginInParent();
        Platform::Windowing::Point point{static_cast<std::int32_t>(origin.x) + 20,
                                         static_cast<std::int32_t>(origin.y) + 12};
        Platform::Windowing::WindowSystem::Instance().ClientToScreen(host.adapter->GetNativeHandle(), point);
        return point;
    }
};

// Shortens the tip's initial delay while it lives.
class CShortTipDelay
{
public:
    CShortTipDelay() : m_saved(Platform::Windowing::Controls::GetTooltipDelays())
    {
        Platform::Windowing::Controls::TooltipDelays shortened;
        shortened.initial = std::chrono::milliseconds(30);
        shortened.autoPop = std::chrono::milliseconds(60000);
        Platform::Windowing::Controls::SetTooltipDelays(shortened);
    }
    ~CShortTipDelay() { Platform::Windowing::Controls::SetTooltipDelays(m_saved); }
    CShortTipDelay(const CShortTipDelay&) = delete;
    CShortTipDelay& operator=(const CShortTipDelay&) = delete;

private:
    Platform::Windowing::Controls::TooltipDelays m_saved;
};

} // namespace SkinUITest
