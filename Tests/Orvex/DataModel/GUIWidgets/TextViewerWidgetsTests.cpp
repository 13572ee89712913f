/*
 * Checks widgets that show a parameter or a string as text: what they display, how they paint and
 * how their size follows the text. A change in the model passes through the viewer into the text
 * drawer, and the widget then takes a new size without being asked. ApplyTextSizing sets the rule
 * for this: a given side is fixed in scaled pixels, and a side of -1 follows the text. Expected
 * sizes are asked of the same text drawer, so the tests do not depend on the installed fonts.
 */
#include "Orvex/DataModel/GUIWidgets/CGUIParamTextWidget.h"
#include "Orvex/DataModel/GUIWidgets/CGUIStringViewer.h"

#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/CCaptureString.h"
#include "Orvex/DataModel/Objects/IConstParamInfo.h"
#include "Orvex/GUI/LightWidgets/CTextLightWidget.h"
#include "Orvex/GUI/WindowHelpers.h"
#include "Orvex/Graphics/CDIBBitmap.h"
#include "Orvex/Graphics/GraphicsNumbers.h"
#include "Orvex/Graphics/GraphicsTestSupport.h"
#include "Orvex/Graphics/IDrawSurface.h"
#include "Orvex/Graphics/TextFunctions.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace
{

using Orvex::Core::C2DSize;
using Orvex::DataModel::GUIWidgets::CGUIParamTextWidget;
using Orvex::DataModel::GUIWidgets::CGUIStringViewer;
using Orvex::DataModel::Objects::CCaptureParam;
using Orvex::DataModel::Objects::CCaptureString;
using Orvex::Graphics::CDIBBitmap;
using Orvex::Graphics::CTextFormat;
using OrvexTest::Surface;

// An integer parameter 0..1000 shown as "state <value>".
struct ShownParameter
{
    // Type and range are in place before the value is stored, so it arrives at a parameter that is
    // already set up.
    explicit ShownParameter(double value)
    {
        param.GetEditableInfo().SetValueType(Orvex::DataModel::Objects::kParamInteger);
        param.GetEditableInfo().SetMin(0.0);
        param.GetEditableInfo().SetMax(1000.0);
        param.SetValue(value);
    }
    CCaptureParam param;
};

// The widget's whole picture (its graphics with its children) on a cleared
// bitmap of its size.
std::unique_ptr<CDIBBitmap> Picture(Orvex::GUI::ILightWidget& widget)
{
    auto bitmap = std::make_unique<CDIBBitmap>(widget.GetSize(), 32);
    // Declared after the bitmap it draws on, so it is destroyed first, also when drawing throws.
    std::unique_ptr<Orvex::Graphics::IDrawSurface> surface(bitmap->CreateDrawSurface());
    widget.GetRecursiveGraphics().Draw(*surface);
    // Pending drawing must reach the bitmap before it is handed out.
    surface->Flush();
    return bitmap;
}

// Gives the largest difference between the two pictures, 0 meaning that they are identical. Each
// bitmap has the size of its widget, so callers make sure that the sizes agree. The bitmaps are
// declared before the surfaces over them and so outlive them.
int PictureDifference(Orvex::GUI::ILightWidget& a, Orvex::GUI::ILightWidget& b)
{
    const auto pictureA = Picture(a);
    const auto pictureB = Picture(b);
    const Surface surfaceA(OrvexTest::SurfaceOver(*pictureA));
    const Surface surfaceB(OrvexTest::SurfaceOver(*pictureB));
    return OrvexTest::LargestDifference(surfaceA.get(), surfaceB.get());
}

// The size the drawer wants for its present text and format. It has to be asked again after either
// changes.
C2DSize TextBox(Orvex::Graphics::CTextDrawer& drawer)
{
    return drawer.GetPreferredSize(nullptr);
}

TEST(CGUIParamTextWidget, ShowsTheParametersTextAsAStaticTextInTheWindowColours)
{
    ShownParameter shown(3.0);
    CGUIParamTextWidget widget(&shown.param, true);
    widget.GetViewer().GetFormatter().SetTemplate("state {value}");
    // Bound in the constructor, the integer parameter is shown without decimals.
    EXPECT_STREQ("state 3", widget.GetViewer().GetValue());
    EXPECT_FALSE(widget.IsMouseSensitive());
    // The widget paints through its text drawer itself and not through a copy, so settings made on
    // the drawer show in the picture.
    EXPECT_EQ(&widget.GetGraphics(), static_cast<Orvex::Graphics::I2DGraphics*>(&widget.GetTextDrawer()));
    EXPECT_EQ(Orvex::GUI::GetSystemRGBColor(0), widget.GetTextDrawer().GetTextColor());

    Orvex::GUI::LightWidgets::CTextLightWidget text(false, true);
    text.GetTextValue().SetValue("state 3");
    // Stops the test on unequal sizes, since the pictures compared next would not match pixel for
    // pixel.
    ASSERT_EQ(text.GetSize(), widget.GetSize());
    EXPECT_EQ(0, PictureDifference(text, widget));

    // The parameter's next value reaches the picture.
    shown.param.SetValue(4.0);
    text.GetTextValue().SetValue("state 4");
    EXPECT_EQ(0, PictureDifference(text, widget));
}

TEST(CGUIParamTextWidget, ConnectedLaterByTheSkinAndDisconnectedKeepsItsText)
{
    ShownParameter shown(5.0);
    CGUIParamTextWidget widget(nullptr, false);
    widget.GetViewer().GetFormatter().SetTemplate("{value}");
    widget.GetViewer().Connect(shown.param);
    // Connected later: one decimal whatever the parameter's type.
    EXPECT_STREQ("5.0", widget.GetViewer().GetValue());
    widget.GetViewer().Disconnect();
    // This value comes after the disconnection and must not reach the text, which stays at "5.0".
    shown.param.SetValue(6.0);
    EXPECT_STREQ("5.0", widget.GetViewer().GetValue());
}

TEST(CGUIParamTextWidget, WithoutWidthFollowsItsTextAndNeverWraps)
{
    ShownParameter shown(7.0);
    CGUIParamTextWidget widget(nullptr, false);
    widget.GetViewer().GetFormatter().SetTemplate("{value}");
    widget.GetViewer().Connect(shown.param);
    CTextFormat format;
    // Word break is switched on so that the sizing below has something to clear; without a given
    // width there is no edge to wrap at.
    format.flags = CTextFormat::kWordBreak;
    widget.GetTextDrawer().SetTextFormat(format);

    const double scale = 1.5;
    const C2DSize natural = widget.ApplyTextSizing(-1, -1, scale);
    EXPECT_EQ(0, widget.GetTextDrawer().GetTextFormat().flags & CTextFormat::kWordBreak);
    // Measured after the sizing, because clearing the word break can change what the drawer asks
    // for.
    const C2DSize box = TextBox(widget.GetTextDrawer());
    EXPECT_EQ(box, widget.GetSize());
    // The widget's size is in pixels and the returned one in layout units, hence the division. A
    // box 30 pixels wide at scale 1.5 would return 20.
    EXPECT_EQ(C2DSize(Orvex::Graphics::Detail::RoundHalfAway(box.width / scale),
                      Orvex::Graphics::Detail::RoundHalfAway(box.height / scale)),
              natural);

    // No second sizing call is made: the change of value alone must resize the widget, and going
    // back to 7 must restore the first box exactly.
    shown.param.SetValue(777.0);
    const int wider = widget.GetSize().width;
    EXPECT_GT(wider, box.width);
    EXPECT_EQ(TextBox(widget.GetTextDrawer()), widget.GetSize());
    shown.param.SetValue(7.0);
    EXPECT_EQ(box, widget.GetSize());
}

TEST(CGUIParamTextWidget, AGivenSizeStaysTimesThePixelScaleWhileTheOtherFollowsTheText)
{
    struct Case
    {
        int width;
        int height;
        double scale;
        bool wordBreakKept;
    };
    // Word break survives only where a width is given. The last case has fractions to round: 33 *
    // 1.25 = 41.25 gives 41 pixels, and 9 * 1.25 = 11.25 gives 11.
    const Case cases[] = {{80, -1, 2.0, true}, {-1, 20, 2.0, false}, {33, 9, 1.25, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at " << c.scale);
        ShownParameter shown(7.0);
        CGUIParamTextWidget widget(&shown.param, false);
        CTextFormat format;
        format.flags = CTextFormat::kWordBreak;
        widget.GetTextDrawer().SetTextFormat(format);

        const C2DSize natural = widget.ApplyTextSizing(c.width, c.height, c.scale);
        EXPECT_EQ(c.wordBreakKept, (widget.GetTextDrawer().GetTextFormat().flags & CTextFormat::kWordBreak) != 0);
        const auto pixels = [&](int size) { return Orvex::Graphics::Detail::RoundHalfAway(size * c.scale); };
        // Texts of different lengths must leave the given side alone. 777777 lies above the
        // parameter's maximum of 1000, but the expected size comes from the drawer, whatever text
        // it shows.
        for (const double value : {7.0, 777777.0, 1.0})
        {
            shown.param.SetValue(value);
            const C2DSize box = TextBox(widget.GetTextDrawer());
            EXPECT_EQ(
                C2DSize(c.width >= 0 ? pixels(c.width) : box.width, c.height >= 0 ? pixels(c.height) : box.height),
                widget.GetSize())
                << value;
        }
        // A given side is returned as it was passed in, 80 and not the 160 pixels it takes at
        // scale 2.
        if (c.width >= 0)
        {
            EXPECT_EQ(c.width, natural.width);
        }
        if (c.height >= 0)
        {
            EXPECT_EQ(c.height, natural.height);
        }
    }
}

TEST(CGUIParamTextWidget, UnusablePixelScalesGiveEmptySizesWithoutFailing)
{
    for (const double scale :
         {0.0, -2.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
    {
        SCOPED_TRACE(scale);
        ShownParameter shown(7.0);
        CGUIParamTextWidget widget(&shown.param, false);
        const C2DSize natural = widget.ApplyTextSizing(80, -1, scale);
        // The given width is returned unchanged, while the text height cannot be converted with
        // such a scale and becomes 0.
        EXPECT_EQ(C2DSize(80, 0), natural);
        // In pixels it is the other way round: the given width collapses to 0 and the height,
        // which needs no scale, still fits the text.
        EXPECT_EQ(0, widget.GetSize().width);
        EXPECT_EQ(TextBox(widget.GetTextDrawer()).height, widget.GetSize().height);
    }
    // A huge width in pixels, or the text's height in layout units at a
    // tiny scale, saturates instead of overflowing.
    ShownParameter shown(7.0);
    CGUIParamTextWidget widget(&shown.param, false);
    // The largest int times 4 does not fit an int, and a wrapped result could turn negative; the
    // check asks for a positive width.
    widget.ApplyTextSizing(std::numeric_limits<int>::max(), -1, 4.0);
    EXPECT_GT(widget.GetSize().width, 0);
    EXPECT_GT(widget.ApplyTextSizing(-1, -1, 1e-300).height, 0);
}

TEST(CGUIStringViewer, ShowsTheModelStringWhileItIsConnectedAndResizesWithIt)
{
    CGUIStringViewer widget(nullptr, true, false);
    EXPECT_TRUE(widget.GetTextDrawer().IsTransparent());
    // Without a string the value is null and not an empty text, so callers must be ready for a
    // null pointer.
    EXPECT_EQ(nullptr, widget.GetViewer().GetValue());
    widget.ApplyTextSizing(-1, -1, 1.0);
    // Kept as the base for comparison: any name must be wider than the widget without a string.
    const C2DSize empty = widget.GetSize();
    EXPECT_EQ(TextBox(widget.GetTextDrawer()), empty);

    CCaptureString string("Halvane");
    widget.GetViewer().Connect(string);
    EXPECT_STREQ("Halvane", widget.GetViewer().GetValue());
    const int named = widget.GetSize().width;
    EXPECT_GT(named, empty.width);
    string.SetValue("Halvane, the scripting plug-in");
    EXPECT_GT(widget.GetSize().width, named);
    EXPECT_EQ(TextBox(widget.GetTextDrawer()), widget.GetSize());

    // Disconnecting tells nobody (the skin does it only as it unloads), so
    // the widget keeps the size it had.
    const C2DSize connected = widget.GetSize();
    widget.GetViewer().Disconnect();
    // The value turns null at once, although the size still belongs to the last string.
    EXPECT_EQ(nullptr, widget.GetViewer().GetValue());
    EXPECT_EQ(connected, widget.GetSize());

    CGUIStringViewer opaque(&string, false, true);
    EXPECT_FALSE(opaque.GetTextDrawer().IsTransparent());
    // No sizing call comes before this check: built with a string, this widget fits its text from
    // the start.
    EXPECT_EQ(TextBox(opaque.GetTextDrawer()), opaque.GetSize());
}

} // namespace
