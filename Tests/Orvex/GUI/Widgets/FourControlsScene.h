// The dialog of the four control widgets that the reference picture shows
// (Tests/Data/Graphics/four-controls.png), built the same way on either back
// end, and the comparison of a capture with that picture.
#pragma once

#include "Orvex/DataModel/CCaptureText.h"
#include "Orvex/GUI/CWindow.h"
#include "Orvex/GUI/IWidget.h"
#include "Orvex/GUI/Widgets/CButton.h"
#include "Orvex/GUI/Widgets/CCheckBoxBase.h"
#include "Orvex/GUI/Widgets/CDropDownList.h"
#include "Orvex/GUI/Widgets/CTextEditBoxBase.h"
#include "Platform/Windowing/CapturedImage.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace OrvexTest
{

// The client size of the window the scene fills.
constexpr int kFourControlsWidth = 260;
constexpr int kFourControlsHeight = 110;

// A dialog window whose client area the scene fills.
class CFourControlsWindow final : public Orvex::GUI::CWindow
{
public:
    bool Create(Platform::Windowing::WindowHandle owner) override
    {
        if (!CreateDialogWindow(owner, Platform::Windowing::WS_VISIBLE))
            return false;
        Platform::Windowing::WindowSystem& system = Platform::Windowing::WindowSystem::Instance();
        const Platform::Windowing::Rect outer = system.AdjustWindowRectEx(
            Platform::Windowing::Rect{0, 0, kFourControlsWidth, kFourControlsHeight}, system.GetStyle(GetNativeHandle()),
            false, system.GetExStyle(GetNativeHandle()));
        system.SetWindowPos(GetNativeHandle(), Platform::Windowing::WindowHandle(), 60, 60, outer.Width(),
                            outer.Height(), Platform::Windowing::SWP_NOZORDER | Platform::Windowing::SWP_NOACTIVATE);
        return true;
    }
};

class CFourControlsScene
{
public:
    class CCheckBox final : public Orvex::GUI::Widgets::CCheckBoxBase
    {
    public:
        Orvex::GUI::IButtonEventsHandler* GetEventsHandler() override { return nullptr; }
    };

    CFourControlsScene() : edit(text) {}

    // Creates the four widgets inside the parent (a window's own widget).
    bool Create(Orvex::GUI::IWidget& parent)
    {
        using Orvex::Core::C2DPoint;
        using Orvex::Core::C2DSize;
        edit.SetPosition(C2DPoint(10, 10));
        edit.SetSize(C2DSize(150, 23));
        check.SetPosition(C2DPoint(10, 43));
        check.SetSize(C2DSize(120, 20));
        list.SetPosition(C2DPoint(10, 73));
        list.SetSize(C2DSize(150, 23));
        button.SetPosition(C2DPoint(175, 10));
        button.SetText("Ok");
        button.SetDefault(true);
        if (!edit.Create(parent) || !check.Create(parent) || !list.Create(parent) || !button.Create(parent))
            return false;
        check.SetText("Bypass");
        check.SetChecked(true);
        for (const char* item : {"Sine", "Square", "Saw"})
            list.AddString(item);
        list.SetSelectedIndex(1);
        return true;
    }

    Orvex::DataModel::CCaptureText text{"Halvane"};
    Orvex::GUI::Widgets::CTextEditBoxBase edit;
    CCheckBox check;
    Orvex::GUI::Widgets::CDropDownList list;
    Orvex::GUI::Widgets::CButton button;
};

inline std::string FourControlsReference()
{
    return std::string(HALVANE_TEST_DATA_DIR) + "/Graphics/four-controls.png";
}

// Fixtures are written from the capture when HALVANE_REGENERATE_FIXTURES is
// 1 (headless only), and compared against otherwise.
inline bool RegeneratingFixtures()
{
    const char* value = std::getenv("HALVANE_REGENERATE_FIXTURES");
    return value != nullptr && std::string(value) == "1";
}

inline cairo_surface_t* SurfaceOf(const Platform::Windowing::CapturedImage& image)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, image.width, image.height);
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            reinterpret_cast<std::uint32_t*>(data + y * stride)[x] = image.At(x, y) | 0xFF000000u;
    cairo_surface_mark_dirty(surface);
    return surface;
}

// The largest difference of one colour channel between the capture and
// the picture in the file; -1 when the sizes differ or the file is unreadable.
inline int LargestChannelDifference(const Platform::Windowing::CapturedImage& image, const std::string& file)
{
    cairo_surface_t* reference = cairo_image_surface_create_from_png(file.c_str());
    int largest = -1;
    if (cairo_surface_status(reference) == CAIRO_STATUS_SUCCESS &&
        cairo_image_surface_get_width(reference) == image.width &&
        cairo_image_surface_get_height(reference) == image.height)
    {
        largest = 0;
        cairo_surface_flush(reference);
        const unsigned char* data = cairo_image_surface_get_data(reference);
        const int stride = cairo_image_surface_get_stride(reference);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
            {
                const std::uint32_t expected = reinterpret_cast<const std::uint32_t*>(data + y * stride)[x];
                const std::uint32_t actual = image.At(x, y);
                for (const int shift : {0, 8, 16})
                    largest = std::max(largest, std::abs(static_cast<int>((expected >> shift) & 0xFF) -
                                                         static_cast<int>((actual >> shift) & 0xFF)));
            }
    }
    cairo_surface_destroy(reference);
    return largest;
}

} // namespace OrvexTest
