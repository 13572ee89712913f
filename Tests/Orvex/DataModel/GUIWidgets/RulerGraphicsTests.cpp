/*
 * Checks which labels the ruler graphics draw, where and in what order: the walk starts at the
 * axis origin, goes on to one side of it and then to the other. Each case sets up the axis and the
 * layout, draws onto a recording canvas and compares the texts and their places along the ruler.
 * Extreme zooms, offsets and position counts are there to show that the walk ends, with a label
 * budget stopping one that does not. The remaining cases cover centring, fitting the height to the
 * text, and redraw events.
 */
#include "Orvex/DataModel/GUIWidgets/CGUIRuler.h"
#include "Orvex/DataModel/GUIWidgets/CGUIRulerGraphics.h"

#include "Orvex/Core/C2DSize.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"

#include "Orvex/DataModel/GUIWidgets/GraphRecordingSurface.h"
#include "Orvex/Graphics/ImageCatalogTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

// The ruler: where each label lands along the axis, in which order, and what
// it reads.
namespace
{

using Orvex::Core::C2DSize;
using Orvex::DataModel::GUIWidgets::CGUIRuler;
using Orvex::DataModel::Objects::CParamInfo;
using Orvex::DataModel::Objects::kParamReal;
using OrvexTest::Graphs::CGraphCanvas;

// (text, place along the ruler) of each label in drawing order.
using Labels = std::vector<std::pair<std::string, double>>;

// A ruler over a real parameter from 0 to 1 whose default value is the origin from which the
// labels are laid out. The tests reach into both members to change the axis or the layout before
// drawing.
struct CRulerFixture
{
    CRulerFixture(int width, int height, int positions, double origin) : info(kParamReal, 0.0, 1.0, origin)
    {
        ruler.GetAxisConfig().SetParamInfo(&info);
        ruler.GetAxisConfig().SetPositionsCount(positions);
        ruler.GetRulerGraphics().SetSize(C2DSize(width, height));
        // Without centring, a recorded offset is the axis place itself and does not depend on the
        // width of the text.
        ruler.GetRulerGraphics().SetCenterLabels(false);
    }

    // A drawing of more than `budget` labels fails the test at once instead
    // of running on.
    Labels Draw(std::size_t budget = 10000)
    {
        const C2DSize size = ruler.GetRulerGraphics().GetSize();
        CGraphCanvas canvas(size.width, size.height);
        if (!canvas.DrawWithin(ruler.GetRulerGraphics(), budget))
        {
            ADD_FAILURE() << "the ruler drew more than " << budget << " labels";
            return {};
        }
        Labels labels;
        for (const auto& text : canvas.surface.texts)
            labels.emplace_back(text.text, ruler.GetRulerGraphics().IsVertical() ? text.offset.y : text.offset.x);
        return labels;
    }

    // The axis config is given this member's address, so info stays declared before ruler: it is
    // built first and destroyed last.
    CParamInfo info;
    CGUIRuler ruler;
};

TEST(RulerGraphics, LabelsStandWhereTheAxisPutsItsPositions)
{
    struct Case
    {
        const char* name;
        int width;
        int height;
        bool vertical;
        int margin;
        int positions;
        double origin;
        Labels expected;
    };
    // Horizontal places span the length less one pixel and both margins. 101 px give 100, so five
    // positions stand 25 apart; a margin of 10 leaves 80, so they stand 20 apart from 10 on. The
    // vertical ruler counts down from its height: 101, 51, 1.
    const Case cases[] = {
        {"101 px, 5 positions",
         101,
         20,
         false,
         0,
         5,
         0.0,
         {{"0.00", 0}, {"0.25", 25}, {"0.50", 50}, {"0.75", 75}, {"1.00", 100}}},
        {"margin 10",
         101,
         20,
         false,
         10,
         5,
         0.0,
         {{"0.00", 10}, {"0.25", 30}, {"0.50", 50}, {"0.75", 70}, {"1.00", 90}}},
        {"vertical 101 px, 3 positions: the start at the bottom",
         60,
         101,
         true,
         0,
         3,
         0.0,
         {{"0.00", 101}, {"0.50", 51}, {"1.00", 1}}},
        {"default in the middle: it first, then above, then below",
         101,
         20,
         false,
         0,
         5,
         0.5,
         {{"0.50", 50}, {"0.75", 75}, {"1.00", 100}, {"0.25", 25}, {"0.00", 0}}},
        {"2147483647 positions: closer than a pixel, nothing", 101, 20, false, 0, 2147483647, 0.0, {}},
        {"1 position: nothing", 101, 20, false, 0, 1, 0.0, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CRulerFixture f(c.width, c.height, c.positions, c.origin);
        f.ruler.GetRulerGraphics().SetVertical(c.vertical ? 1 : 0);
        f.ruler.GetRulerGraphics().SetMargin(c.margin);
        // Comparing whole vectors checks the drawing order along with the texts and exact places.
        EXPECT_EQ(f.Draw(), c.expected);
    }
}

TEST(RulerGraphics, AnOriginThatIsNotFiniteDrawsNothing)
{
    CRulerFixture f(101, 20, 5, 0.0);
    f.info = CParamInfo(kParamReal, -1.0, 1.0, 0.0);
    // The assignment reuses the address the axis config was already given, so the changed range is
    // passed on by setting it again.
    f.ruler.GetAxisConfig().SetParamInfo(&f.info);
    f.ruler.GetAxisConfig().SetLogScale(true);
    // With both at 1e308 the product (zoom - 1) * offset would be near 1e616, far beyond the
    // largest double of about 1.8e308, so the origin cannot stay finite.
    f.ruler.GetAxisConfig().SetZoom(1e308);
    f.ruler.GetAxisConfig().SetOffset(1e308);
    // With a finite origin an empty drawing would say nothing about this case, so the setup is
    // checked first.
    ASSERT_FALSE(std::isfinite(f.ruler.GetAxisConfig().GetDefaultPosition(false)));
    EXPECT_TRUE(f.Draw().empty());
}

// Zoom and offset put the origin anywhere (p * zoom - (zoom - 1) * offset):
// an origin very far off the ruler labels the positions of its lattice that
// lie on the ruler, where a near origin on the same lattice puts them, and a
// walk that could not advance from it (steps of 1 above 2^53) fails here on
// its label budget.
TEST(RulerGraphics, AFarOriginLabelsItsLatticeOnTheRulerOnly)
{
    struct Case
    {
        const char* name;
        bool vertical;
        double farOffset; // with zoom 2 the origin lands at -offset
        double nearOffset;
    };
    // 2^60 is an exact double and a multiple of the label step of 1/4, so the far origins share
    // their lattice with -2 and +3. Doubles from 2^60 upwards are 256 apart, so adding a single
    // step there changes nothing.
    const double twoTo60 = std::ldexp(1.0, 60);
    const Case cases[] = {
        {"origin -2^60 as -2", false, twoTo60, 2.0},
        {"origin +2^60 as +3", false, -twoTo60, -3.0},
        {"vertical, origin -2^60 as -2", true, twoTo60, 2.0},
        {"vertical, origin +2^60 as +3", true, -twoTo60, -3.0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Keeps only the places, so the far and the near origin have to agree on these and their
        // order, not on the texts.
        const auto places = [&c](double offset) {
            CRulerFixture f(101, 101, 9, 0.0);
            f.ruler.GetRulerGraphics().SetVertical(c.vertical ? 1 : 0);
            f.ruler.GetAxisConfig().SetZoom(2.0);
            f.ruler.GetAxisConfig().SetOffset(offset);
            std::vector<double> at;
            for (const auto& label : f.Draw(100))
                at.push_back(label.second);
            return at;
        };
        const std::vector<double> near = places(c.nearOffset);
        // Nine positions are 1/8 apart, which zoom 2 widens to 1/4; the ruler from 0 to 1 then
        // holds 0, 1/4, 1/2, 3/4 and 1.
        EXPECT_EQ(near.size(), 5u);
        EXPECT_EQ(places(c.farOffset), near);
    }
}

// What a skin reaches with offset="-1e14" and a large zoom: the labels end,
// at most one per pixel plus one at each end, all on the ruler.
TEST(RulerGraphics, AnUnboundedZoomAndOffsetStillDrawAtMostALabelPerPixel)
{
    struct Case
    {
        const char* name;
        int positions;
        double zoom;
        double offset;
        double defaultValue;
    };
    const Case cases[] = {
        {"continuous, offset -1e14, zoom 1e9", -1, 1e9, -1e14, 0.0},
        {"continuous, offset 1e14, zoom 1e9", -1, 1e9, 1e14, 0.3},
        {"continuous, offset -1e14, zoom 1e250", -1, 1e250, -1e14, 0.7},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CRulerFixture f(60, 20, c.positions, c.defaultValue);
        f.ruler.GetAxisConfig().SetOffset(c.offset);
        f.ruler.GetAxisConfig().SetZoom(c.zoom);
        // The budget lies well above the 62 labels allowed below, so a slight excess is reported
        // by its count and only a runaway walk by the budget.
        const Labels labels = f.Draw(1000);
        // An empty drawing would pass both of the checks that follow.
        EXPECT_GT(labels.size(), 0u);
        EXPECT_LE(labels.size(), 60u + 2u);
        for (const auto& label : labels)
            EXPECT_TRUE(label.second >= -1.0 && label.second <= 61.0) << label.first << " at " << label.second;
    }
}

TEST(RulerGraphics, CentredLabelsMoveBackByHalfTheirWidth)
{
    CRulerFixture f(101, 20, 3, 0.0);
    const Labels plain = f.Draw();
    f.ruler.GetRulerGraphics().SetCenterLabels(true);
    const Labels centred = f.Draw();
    ASSERT_EQ(plain.size(), 3u);
    ASSERT_EQ(centred.size(), 3u);
    // Taken from the middle label and then required of all three: 0.00, 0.50 and 1.00 come out
    // equally wide, so one shift fits them all.
    const double shift = plain[1].second - centred[1].second;
    EXPECT_GT(shift, 0.0);
    // The shift must be a whole number of pixels, so centring leaves no label at a fraction it did
    // not have before.
    EXPECT_EQ(shift, std::trunc(shift));
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(plain[i].second - centred[i].second, shift) << i;
}

TEST(RulerGraphics, NothingWithoutADescriptionAndOneLineHighWhenFitted)
{
    // No parameter description is set on this ruler, so it has no values to label.
    CGUIRuler ruler;
    // Starting from height 0 shows that fitting sets the height by itself, while the width of 100
    // must survive.
    ruler.GetRulerGraphics().SetSize(C2DSize(100, 0));
    CGraphCanvas canvas(100, 10);
    ruler.GetRulerGraphics().Draw(canvas.surface);
    EXPECT_TRUE(canvas.surface.texts.empty());
    EXPECT_FALSE(ruler.IsMouseSensitive());

    ruler.GetRulerGraphics().FitHeightToText();
    const int height = ruler.GetRulerGraphics().GetSize().height;
    // The line height depends on the font, so the bounds are wide and only rule out a collapsed or
    // a multi-line result.
    EXPECT_GT(height, 5);
    EXPECT_LT(height, 40);
    EXPECT_EQ(ruler.GetRulerGraphics().GetSize().width, 100);
}

TEST(RulerGraphics, AxisChangesAndSettersRedraw)
{
    CRulerFixture f(101, 20, 5, 0.0);
    auto& graphics = f.ruler.GetRulerGraphics();
    OrvexTest::CCatalogRedraws redraws;
    graphics.GetRedrawEvent().Connect(redraws);
    f.ruler.GetAxisConfig().SetReverse(true);
    graphics.SetMargin(3);
    graphics.SetMargin(3);
    graphics.SetVertical(1);
    graphics.SetColor({10, 20, 30});
    graphics.SetColor({10, 20, 30});
    // Reversing, the margin, the orientation and the colour count once each; the repeated margin
    // and colour change nothing and raise no event.
    EXPECT_EQ(redraws.count, 4);
    // A reversed axis mirrors the values, not the placement.
    graphics.SetVertical(0);
    graphics.SetMargin(0);
    const Labels labels = f.Draw();
    ASSERT_EQ(labels.size(), 5u);
    // The start value is still drawn first, but now stands at the right end, at 100 on a ruler of
    // 101 px.
    EXPECT_EQ(labels.front().first, "0.00");
    EXPECT_EQ(labels.front().second, 100.0);
}

} // namespace
