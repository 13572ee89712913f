#include "DemoSkinOnX11.h"

#include "Orvex/DataModel/GUIWidgets/CGUIImageParamKnob.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

// The demo skin's knob on the X11 back end under Xvfb: a real drag (XTest)
// writes its parameter, and the server shows the knob's new frame while the
// rest of the window stays the headless picture.
namespace SkinUITest
{
namespace
{

namespace W = Platform::Windowing;

// The knob's frame of the demo folder's strip over the colour behind it.
W::CapturedImage KnobFrameOver(std::uint32_t background, int frame, int side)
{
    W::CapturedImage image;
    const std::string strip = std::string(HALVANE_TEST_DATA_DIR) + "/AppEngine/SkinUI/demo/knob.png";
    cairo_surface_t* picture = cairo_image_surface_create_from_png(strip.c_str());
    if (cairo_surface_status(picture) != CAIRO_STATUS_SUCCESS)
    {
        cairo_surface_destroy(picture);
        return image;
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, side, side);
    cairo_t* context = cairo_create(surface);
    cairo_set_source_rgb(context, ((background >> 16) & 0xFF) / 255.0, ((background >> 8) & 0xFF) / 255.0,
                         (background & 0xFF) / 255.0);
    cairo_paint(context);
    cairo_set_source_surface(context, picture, 0, -frame * side);
    cairo_paint(context);
    cairo_destroy(context);
    image = PixelsOf(surface);
    cairo_surface_destroy(surface);
    cairo_surface_destroy(picture);
    return image;
}

// The largest channel difference between two pictures' pixels inside the
// area (`inside`) or outside it; -1 when their sizes differ.
int LargestDifference(const W::CapturedImage& shown, const W::CapturedImage& expected, const W::Rect& area, bool inside)
{
    if (shown.width != expected.width || shown.height != expected.height)
        return -1;
    int largest = 0;
    for (int y = 0; y < shown.height; ++y)
        for (int x = 0; x < shown.width; ++x)
        {
            if (area.Contains(W::Point{x, y}) != inside)
                continue;
            for (const int shift : {0, 8, 16})
                largest = std::max(largest, std::abs(static_cast<int>((shown.At(x, y) >> shift) & 0xFF) -
                                                     static_cast<int>((expected.At(x, y) >> shift) & 0xFF)));
        }
    return largest;
}

class DemoSkinControlsOnX11 : public CDemoSkinOnX11Fixture
{
};

// Pressed at the knob's centre and dragged 30 pixels up in steps of 5 (half
// its default range of 60), the knob's parameter goes from 0.25 to 0.75 as
// each step comes, the knob shows
// frame 15 of its strip on the screen, and the window outside the knob is
// the headless picture still.
TEST_F(DemoSkinControlsOnX11, ADragOnTheKnobWritesItsParameterAndTheShownFrameFollows)
{
    ExpectShowsReference(true);
    auto* knob = m_scene.FirstWidget<Orvex::DataModel::GUIWidgets::CGUIImageParamKnob>();
    Orvex::DataModel::ICaptureParam* gain = m_scene.Param("gain");
    ASSERT_NE(knob, nullptr);
    ASSERT_NE(gain, nullptr);
    ASSERT_EQ(gain->GetValue(), 0.25);
    const W::Rect area = m_scene.AreaInClient(*knob);
    ASSERT_EQ(area.Width(), area.Height());
    const W::Point origin = ClientOrigin();
    const int x = origin.x + (area.left + area.right) / 2;
    const int y = origin.y + (area.top + area.bottom) / 2;

    m_system.SetActiveWindow(m_scene.Window());
    m_input.PointerTo(x, y);
    m_input.Button(true);
    ASSERT_TRUE(HalvaneTests::PumpMessagesUntil([&] { return knob->GetMouseControl().IsDragging(); }))
        << "the press never reached the knob";
    for (int step = 1; step <= 6; ++step)
    {
        m_input.PointerTo(x, y - 5 * step);
        // The knob's 21 positions snap the value to twentieths.
        const double snapped = std::round((0.25 + step * 5 / 60.0) * 20) / 20;
        EXPECT_TRUE(HalvaneTests::PumpMessagesUntil([&] { return std::abs(gain->GetValue() - snapped) < 1e-9; }))
            << "step " << step << ": " << gain->GetValue();
    }
    m_input.Button(false);
    ASSERT_TRUE(HalvaneTests::PumpMessagesUntil([&] { return !knob->GetMouseControl().IsDragging(); }));
    EXPECT_NEAR(gain->GetValue(), 0.75, 1e-9);
    EXPECT_EQ(knob->GetKnobGraphics().GetDrawer().GetFrameIndex(), static_cast<int>(std::lround(0.75 * 20)));

    // The pointer leaves, so that nothing of it covers what is compared.
    m_input.PointerTo(1900, 1000);
    const W::CapturedImage reference = ReadPicture(DemoSkinReference(true));
    ASSERT_GT(reference.width, 0);
    const W::CapturedImage frame = KnobFrameOver(reference.At(area.left, area.top), 15, area.Width());
    ASSERT_EQ(frame.width, area.Width());
    W::CapturedImage expected = reference;
    for (int row = 0; row < area.Height(); ++row)
        for (int column = 0; column < area.Width(); ++column)
            expected.pixels[static_cast<std::size_t>(area.top + row) * static_cast<std::size_t>(expected.width) +
                            static_cast<std::size_t>(area.left + column)] = frame.At(column, row);
    int knobDifference = -1;
    int restDifference = -1;
    const bool follows = HalvaneTests::PumpMessagesUntil([&] {
        const W::CapturedImage shown = ShownClientArea(reference.width, reference.height);
        knobDifference = LargestDifference(shown, expected, area, true);
        restDifference = LargestDifference(shown, expected, area, false);
        return knobDifference >= 0 && knobDifference <= 1 && restDifference >= 0 && restDifference <= 1;
    });
    EXPECT_TRUE(follows) << "largest channel difference " << knobDifference << " in the knob, " << restDifference
                         << " elsewhere";
}

} // namespace
} // namespace SkinUITest
