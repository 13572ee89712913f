/*
 * Checks the properties that skin elements expose as parameters in the skin model: which are made,
 * what range, name and text they have, and how writes reach the object behind them. Most tests
 * load Exposure.xml, find a parameter by an id such as "w.h_margin", write through it and then
 * read the cell, layout options or viewer config directly. The last tests do the same for the
 * opacity and loaded state of the skin's own window. A parameter is read-only when it is found as
 * IConstCaptureParam but not as ICaptureParam.
 */
#include "SkinBindingsTestSupport.h"

#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/IConstParamInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{

using namespace SkinBindingsTest;
using Orvex::DataModel::ICaptureParam;
using Orvex::DataModel::IConstCaptureParam;
using Orvex::DataModel::Objects::IConstAction;

// GetValueAsString hands over an array that the caller must release with delete[]. The text is
// copied first, and a null result becomes an empty string.
std::string Text(const IConstCaptureParam& param)
{
    char* text = param.GetValueAsString();
    std::string result = text != nullptr ? text : "";
    delete[] text;
    return result;
}

// The load result is stored because a constructor cannot use ASSERT_TRUE, which returns from the
// function. Each test therefore asserts "loaded" before it touches cells or parameters.
struct CExposureFixture : CBindingsFixture
{
    CExposureFixture() { loaded = handler.Load("Exposure.xml"); }

    // Uses at(), so a cell that was not built throws and fails the test instead of reading past
    // the end.
    Orvex::GUI::CLightWidgetLayoutCell& Cell(std::size_t index) { return *handler.cells.at(index); }

    bool loaded = false;
};

TEST(Exposure, MakesOnlyTheReferencedPropertiesOfACell)
{
    CExposureFixture fixture;
    // The log may be empty even when loading fails, and front() on an empty vector is undefined,
    // hence the check before it.
    ASSERT_TRUE(fixture.loaded) << (fixture.Errors().empty() ? "" : fixture.Errors().front());
    struct SRow
    {
        const char* id;
        bool writable;
        const char* displayName;
    };
    const SRow rows[] = {
        {"w.h_margin", true, "H Margin"},
        {"w.v_margin", true, "V Margin"},
        {"w.internal_h_align", true, "Internal H-Align"},
        {"w.internal_v_align", true, "Internal V-Align"},
        {"w.display", true, "Display"},
        {"w.scaling", true, "Scaling"},
        {"w.width", true, "Width"},
        {"w.height", true, "Height"},
        {"w.min_width", true, "Min Width"},
        {"w.min_height", true, "Min Height"},
        {"w.max_width", true, "Max Width"},
        {"w.max_height", true, "Max Height"},
        {"w.h_position", false, "H Position"},
        {"w.v_position", false, "V Position"},
        {"w.h_offset", true, "Horizontal Offset"},
        {"w.v_offset", true, "Vertical Offset"},
        {"w.layout_type", true, "Layout"},
        {"w.spacing", true, "Spacing"},
        {"w.reflow", true, "Reflow"},
    };
    for (const SRow& row : rows)
    {
        const IConstCaptureParam* param = fixture.Find<IConstCaptureParam>(row.id);
        ASSERT_NE(param, nullptr) << row.id;
        EXPECT_STREQ(param->GetInfo().GetName(), row.displayName) << row.id;
        // Looks the same id up a second time as the writable interface. For "w.h_position" this
        // must give null although the lookup above succeeded.
        EXPECT_EQ(fixture.Find<ICaptureParam>(row.id) != nullptr, row.writable) << row.id;
    }
    EXPECT_NE(fixture.Find<IConstAction>("w.BeginLayoutChange"), nullptr);
    EXPECT_NE(fixture.Find<IConstAction>("w.EndLayoutChange"), nullptr);
    // These ids must be missing for the load to count as selective; a property made without being
    // asked for would show up here.
    for (const char* absent : {"unreferenced.h_margin", "unreferenced.width", "w.flex", "big.width"})
        EXPECT_EQ(fixture.Find<IConstCaptureParam>(absent), nullptr) << absent;
}

TEST(Exposure, PropertiesReadAndWriteTheirCell)
{
    CExposureFixture fixture;
    ASSERT_TRUE(fixture.loaded);
    Orvex::GUI::CLightWidgetLayoutCell& cell = fixture.Cell(0);
    struct SCase
    {
        const char* id;
        double written;
        double read;
        const char* text;
    };
    // The written and read values differ where a property stores whole numbers: -2.9 is cut toward
    // zero to -2, where rounding down would give -3. The text is the property's own wording, so 2
    // reads "right" for an alignment, and a switch may read "On" or "false".
    const SCase cases[] = {
        {"w.h_margin", 7, 7, "7"},
        {"w.v_margin", -2.9, -2, "-2"},
        {"w.internal_h_align", 2, 2, "right"},
        {"w.internal_v_align", 1, 1, "center"},
        {"w.layout_type", 0, 0, "horizontal"},
        {"w.spacing", 5, 5, "5"},
        {"w.reflow", 1, 1, "On"},
        {"w.min_width", 40, 40, "40"},
        {"w.max_height", 90, 90, "90"},
        {"w.h_offset", 6, 6, "6"},
        {"w.display", 0, 0, "false"},
    };
    for (const SCase& entry : cases)
    {
        ICaptureParam* param = fixture.Find<ICaptureParam>(entry.id);
        ASSERT_NE(param, nullptr) << entry.id;
        param->SetValue(entry.written);
        EXPECT_EQ(param->GetValue(), entry.read) << entry.id;
        EXPECT_EQ(Text(*param), entry.text) << entry.id;
    }
    // Reads the cell itself, since a parameter that merely remembered its last value would pass
    // the loop above.
    EXPECT_EQ(cell.GetHMargin(), 7);
    EXPECT_EQ(cell.GetVMargin(), -2);
    EXPECT_EQ(cell.GetInternalHAlign(), Orvex::Core::Align::kHAlignRight);
    EXPECT_EQ(cell.GetLayoutType(), Orvex::Layout::kLayoutHorizontal);
    EXPECT_EQ(cell.GetMinSize().width, 40);
    EXPECT_EQ(cell.GetMaxSize().height, 90);
    EXPECT_EQ(cell.GetOffset().x, 6);
    EXPECT_FALSE(cell.GetDisplay());
}

TEST(Exposure, SizeMembersKeepTheOtherMemberAndIgnoreNaN)
{
    CExposureFixture fixture;
    ASSERT_TRUE(fixture.loaded);
    Orvex::GUI::CLightWidgetLayoutCell& cell = fixture.Cell(0);
    ICaptureParam* minWidth = fixture.Find<ICaptureParam>("w.min_width");
    ICaptureParam* minHeight = fixture.Find<ICaptureParam>("w.min_height");
    ASSERT_NE(minWidth, nullptr);
    ASSERT_NE(minHeight, nullptr);
    // The height goes first, so that the width write that follows has a value to preserve: 12 must
    // survive when 250 is stored.
    minHeight->SetValue(12);
    minWidth->SetValue(250);
    EXPECT_EQ(cell.GetMinSize(), Orvex::Core::C2DSize(250, 12));
    minWidth->SetValue(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(cell.GetMinSize(), Orvex::Core::C2DSize(250, 12)) << "a NaN writes nothing";
    // 1e12 is far above the largest 32-bit integer, 2147483647, and converting it unclamped would
    // be undefined.
    minWidth->SetValue(1e12);
    EXPECT_EQ(cell.GetMinSize().width, std::numeric_limits<std::int32_t>::max()) << "saturates";

    // The range shows the limits, but a write passes beyond it: the cell's
    // own rules decide.
    ICaptureParam* maxWidth = fixture.Find<ICaptureParam>("w.max_width");
    ICaptureParam* width = fixture.Find<ICaptureParam>("w.width");
    ASSERT_NE(width, nullptr);
    minWidth->SetValue(-1);
    maxWidth->SetValue(200);
    const Orvex::Core::C2DSize before = cell.GetSize();
    // 250 lies above the maximum of 200 just set. The checks below do not fix the resulting width;
    // they ask that it changed, that the parameter reports the cell's actual width and that the
    // height stayed.
    width->SetValue(250);
    EXPECT_EQ(cell.GetSize().height, before.height) << "the height is kept";
    EXPECT_EQ(width->GetValue(), cell.GetSize().width);
    EXPECT_NE(cell.GetSize().width, before.width);
}

TEST(Exposure, RangesFollowTheAttributesAndTheCell)
{
    CExposureFixture fixture;
    ASSERT_TRUE(fixture.loaded);
    struct SCase
    {
        const char* id;
        double min, max;
    };
    // The bounds differ between elements for one property: "big.scaling" reaches 150 while
    // "small.scaling" ends at 100, and "w.h_margin" runs to 20 while "big.h_margin" ends at 15.
    const SCase cases[] = {
        {"w.h_margin", 0, 20},
        {"w.v_margin", -100, 100},
        {"big.h_margin", 0, 15},
        {"big.scaling", 0, 150},
        {"small.scaling", 0, 100},
        {"w.width", 0, std::numeric_limits<std::int32_t>::max()},
        {"w.min_width", -1, std::numeric_limits<std::int32_t>::max()},
        {"pad.x_zoom", 1, 4},
        {"knob.zoom", 1, 10},
        {"placed.flex", 0, 100},
    };
    for (const SCase& entry : cases)
    {
        const IConstCaptureParam* param = fixture.Find<IConstCaptureParam>(entry.id);
        ASSERT_NE(param, nullptr) << entry.id;
        EXPECT_EQ(param->GetInfo().GetMin(), entry.min) << entry.id;
        EXPECT_EQ(param->GetInfo().GetMax(), entry.max) << entry.id;
    }
    const IConstCaptureParam* margin = fixture.Find<IConstCaptureParam>("w.h_margin");
    EXPECT_EQ(margin->GetInfo().GetDefault(), 3) << "the default is the cell's value when built";
}

// Occupies one id before loading, so that exactly one element's registration fails. Load must
// report the failure and yet build the remaining elements.
TEST(Exposure, AFailedRegistrationEndsTheStep)
{
    CBindingsFixture fixture;
    // "big.h_margin" is taken, so the step stops there: the later
    // "big.scaling" is not made, while the other elements' steps run.
    ASSERT_TRUE(fixture.model.AddObject("big.h_margin", new Orvex::DataModel::Objects::CCaptureParam(), nullptr, 1));
    EXPECT_FALSE(fixture.handler.Load("Exposure.xml"));
    EXPECT_EQ(fixture.Find<IConstCaptureParam>("big.scaling"), nullptr);
    EXPECT_NE(fixture.Find<IConstCaptureParam>("small.scaling"), nullptr);
    EXPECT_NE(fixture.Find<IConstCaptureParam>("w.reflow"), nullptr);
}

TEST(Exposure, ThePositionFollowsTheCellAndCannotBeWritten)
{
    CExposureFixture fixture;
    ASSERT_TRUE(fixture.loaded);
    const IConstCaptureParam* position = fixture.Find<IConstCaptureParam>("w.h_position");
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(fixture.Find<ICaptureParam>("w.h_position"), nullptr);
    Orvex::GUI::CLightWidgetLayoutCell& cell = fixture.Cell(0);
    // Moves the cell directly, with no write through a parameter. The second argument is the
    // position, so x = 33 and y = 4 must appear in the two position parameters.
    cell.SetSizeAndArrange(Orvex::Core::CDoublePoint(0, 0), Orvex::Core::C2DPoint(33, 4));
    EXPECT_EQ(position->GetValue(), 33);
    EXPECT_EQ(fixture.Find<IConstCaptureParam>("w.v_position")->GetValue(), 4);
}

// These parameters act on the options that place the cell in its parent, not on the cell's own
// inner alignment, which "internal_h_align" and "internal_v_align" cover.
TEST(Exposure, CellOptionsWriteThePlacementInTheParent)
{
    CExposureFixture fixture;
    ASSERT_TRUE(fixture.loaded);
    ASSERT_EQ(fixture.handler.placedOptions.size(), 1u);
    Orvex::Layout::ILayoutOptions& options = *fixture.handler.placedOptions[0];
    ICaptureParam* hAlign = fixture.Find<ICaptureParam>("placed.h_align");
    ICaptureParam* vAlign = fixture.Find<ICaptureParam>("placed.v_align");
    ICaptureParam* flex = fixture.Find<ICaptureParam>("placed.flex");
    ASSERT_NE(hAlign, nullptr);
    ASSERT_NE(vAlign, nullptr);
    ASSERT_NE(flex, nullptr);
    hAlign->SetValue(2);
    vAlign->SetValue(1);
    flex->SetValue(0.5);
    EXPECT_EQ(options.GetHAlign(), 2);
    EXPECT_EQ(options.GetVAlign(), 1);
    EXPECT_EQ(options.GetFlex(), 0.5);
    EXPECT_EQ(Text(*hAlign), "right");
    EXPECT_EQ(Text(*vAlign), "center");
}

TEST(Exposure, AxisPropertiesCarryThePrefix)
{
    CExposureFixture fixture;
    ASSERT_TRUE(fixture.loaded);
    Orvex::DataModel::Controls::CParamViewerConfig& pad = *fixture.handler.configs.at(0);
    ICaptureParam* count = fixture.Find<ICaptureParam>("pad.x_positions_count");
    ICaptureParam* zoom = fixture.Find<ICaptureParam>("pad.x_zoom");
    ICaptureParam* offset = fixture.Find<ICaptureParam>("pad.x_offset");
    ASSERT_NE(count, nullptr);
    ASSERT_NE(zoom, nullptr);
    ASSERT_NE(offset, nullptr);
    EXPECT_NE(fixture.Find<IConstCaptureParam>("pad.x_reverse"), nullptr);
    // Axis properties show their full id as name, unlike cell properties, which have a separate
    // display name such as "H Margin".
    EXPECT_STREQ(zoom->GetInfo().GetName(), "pad.x_zoom");
    count->SetValue(5);
    EXPECT_EQ(pad.GetPositionsCount(), 5);
    zoom->SetValue(2);
    EXPECT_EQ(pad.GetZoom(), 2);
    offset->SetValue(0.25);
    // Compares with the config's value rather than with 0.25, so the config may adjust an offset
    // as long as the parameter reports the adjusted one.
    EXPECT_EQ(offset->GetValue(), pad.GetOffset());
}

TEST(SkinWindow, OpacityAndLoadedStateOfTheSkinsWindow)
{
    CBindingsFixture fixture;
    ASSERT_TRUE(fixture.handler.Load("SkinWindow.xml"));
    Orvex::Testing::CRecordingSkinWidget& widget = fixture.handler.skinWidget;
    ICaptureParam* opacity = fixture.Find<ICaptureParam>("window.opacity");
    ASSERT_NE(opacity, nullptr);
    EXPECT_STREQ(opacity->GetInfo().GetName(), "Window Opacity");
    // The default is compared with a small tolerance for rounding, whereas the 0.7 written below
    // must arrive at the widget exactly.
    EXPECT_DOUBLE_EQ(opacity->GetInfo().GetDefault(), 0.4) << "a percentage";
    opacity->SetValue(0.7);
    EXPECT_EQ(widget.windowOpacity, 0.7);

    const IConstCaptureParam* loaded = fixture.Find<IConstCaptureParam>("window.loaded");
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(fixture.Find<ICaptureParam>("window.loaded"), nullptr) << "read-only";
    int changes = 0;
    struct SCounter
    {
        int* count;
        void Count() { ++*count; }
    } counter{&changes};
    Orvex::Core::TCommand<SCounter> command(&counter, &SCounter::Count);
    // The event keeps a reference to a command on the stack. Since locals are destroyed in reverse
    // order, the command goes before the fixture with its model, and so it is disconnected at the
    // end of the test.
    loaded->GetValueChangedEvent().Connect(&command);
    widget.SetLoaded(true);
    EXPECT_EQ(loaded->GetValue(), 1.0);
    EXPECT_EQ(Text(*loaded), "Loaded");
    EXPECT_EQ(changes, 1);
    loaded->GetValueChangedEvent().DisconnectAll(&command);
}

TEST(SkinWindow, ANestedSkinExposesNoWindowProperties)
{
    Orvex::CoreUtilities::CMemMessageLog parentLog;
    Orvex::AppEngine::CSkinModel parent{nullptr, nullptr, nullptr, &parentLog};
    // The parent model is declared before the fixture that refers to it, and so outlives it.
    CBindingsFixture fixture(&parent);
    fixture.handler.Load("SkinWindow.xml");
    // Both models are searched, so a property registered in the wrong one of the two is noticed as
    // well.
    for (Orvex::AppEngine::ISkinModel* model : {static_cast<Orvex::AppEngine::ISkinModel*>(&parent),
                                                static_cast<Orvex::AppEngine::ISkinModel*>(&fixture.model)})
    {
        EXPECT_EQ(model->GetObjectsDictionary().GetObject("window.opacity"), nullptr);
        EXPECT_EQ(model->GetObjectsDictionary().GetObject("window.loaded"), nullptr);
    }
}

TEST(SkinWindow, AnExistingOpacityObjectIsKept)
{
    CBindingsFixture fixture;
    auto* declared = new Orvex::DataModel::Objects::CCaptureParam();
    // Unlike a taken cell property, which makes loading fail, a taken "window.opacity" is
    // accepted: Load succeeds, the same object is still found, and "window.loaded" is made after
    // all.
    ASSERT_TRUE(fixture.model.AddObject("window.opacity", declared, nullptr, 1));
    ASSERT_TRUE(fixture.handler.Load("SkinWindow.xml"));
    EXPECT_EQ(fixture.Find<ICaptureParam>("window.opacity"), declared);
    EXPECT_NE(fixture.Find<IConstCaptureParam>("window.loaded"), nullptr);
}

} // namespace
