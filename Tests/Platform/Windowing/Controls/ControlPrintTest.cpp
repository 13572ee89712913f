#include "Platform/Windowing/Controls/ControlsTestSupport.h"

#include "Platform/Raster/Bitmaps.h"
#include "Platform/Raster/Brushes.h"
#include "Platform/Raster/DeviceContexts.h"
#include "Platform/Raster/Objects.h"
#include "Platform/Windowing/MessageIds.h"

namespace Platform::Windowing::Controls::Testing
{
namespace
{

using ControlPrint = ControlsTest;

// A window printed into a device context (a widget drawn over its parent's
// picture, a captured window tree) shows the control as its paint does:
// inside the context's origin and clip, over what the context held.
TEST_F(ControlPrint, EachControlDrawsItselfIntoAPrintingContext)
{
    struct Row
    {
        const char* className;
        std::uint32_t style;
        Raster::ColorRef inside;
    };
    const Row rows[] = {
        {kEditClass, ES_AUTOHSCROLL, Raster::GetSysColor(Raster::kColorWindow)},
        {kButtonClass, BS_PUSHBUTTON, Raster::GetSysColor(Raster::kColorButtonFace)},
        {kComboBoxClass, CBS_DROPDOWNLIST, Raster::GetSysColor(Raster::kColorWindow)},
    };
    const Raster::ColorRef marker = Raster::MakeColorRef(200, 0, 200);
    for (const Row& row : rows)
    {
        const WindowHandle control = MakeControl(row.className, Rect{10, 10, 70, 34}, WS_VISIBLE | row.style);
        Raster::DCHandle dc = Raster::CreateCompatibleDC(nullptr);
        Raster::BitmapHandle bitmap = Raster::CreateDIBSection(100, 50, 32);
        Raster::SelectObject(dc, bitmap);
        Raster::BrushHandle brush = Raster::CreateSolidBrush(marker);
        Raster::FillRect(dc, Raster::RectEdges{0, 0, 100, 50}, brush);
        Raster::DeleteObject(brush);
        // Drawn at (20, 10) of the context, clipped to its first 40 columns.
        Raster::SetViewportOrigin(dc, 20, 10, nullptr);
        Raster::IntersectClipRect(dc, -20, -10, 20, 40);
        m_system.Send(control, WM_PRINTCLIENT, reinterpret_cast<WParam>(dc), PRF_CLIENT);
        EXPECT_EQ(Raster::ReadBitmapPixel(bitmap, 30, 22), row.inside) << row.className << ": drawn at the origin";
        EXPECT_EQ(Raster::ReadBitmapPixel(bitmap, 10, 22), marker) << row.className << ": left of it untouched";
        EXPECT_EQ(Raster::ReadBitmapPixel(bitmap, 45, 22), marker) << row.className << ": the clip holds";
        Raster::DeleteObject(dc);
        Raster::DeleteObject(bitmap);
        m_system.DestroyWindow(control);
    }
}

} // namespace
} // namespace Platform::Windowing::Controls::Testing
