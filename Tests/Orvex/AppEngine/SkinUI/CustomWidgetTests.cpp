/*
 * Checks how an application's own widget behaves inside a skin: sizing, input order, connecting,
 * repainting, drawing and teardown. A typical loading test sets fields of a record, loads a small
 * skin through the fixture, then reads back the record, the skin's widget and cell lists or the
 * log; others build the wrapper or an input handler by hand. Loading runs twice over an element, a
 * trial in the pre-parse and then the build, which is why expected counts and indexes come in
 * pairs. The record is shared by reference, so it has to outlive the widgets that write to it. The
 * last test loads an application action the same way, with the widget asking for it by id.
 */
#include "SkinUITestSupport.h"

#include "Orvex/AppEngine/SkinModel/CBaseCustomAction.h"
#include "Orvex/AppEngine/SkinModel/CBaseCustomActionFactory.h"
#include "Orvex/AppEngine/SkinModel/CCustomActionWrapper.h"
#include "Orvex/AppEngine/SkinUI/CCustomWidgetWrapper.h"
#include "Orvex/Core/TArgCommand.h"
#include "Orvex/DataModel/Objects/IConstAction.h"
#include "Orvex/GUI/CLightWidgetAdapter.h"
#include "Orvex/GUI/CLightWidgetLayoutCell.h"
#include "Orvex/GUI/CWin32KeyEvent.h"
#include "Orvex/GUI/CWin32MouseEvent.h"
#include "Orvex/GUI/CWin32NativeEvent.h"
#include "Orvex/GUI/LightWidgets/CBitmapLightWidget.h"
#include "Orvex/GUI/LightWidgets/CGraphicsLightWidget.h"
#include "Orvex/Graphics/C2DEmptyGraphics.h"
#include "Orvex/Graphics/CDIBBitmap.h"
#include "Orvex/Graphics/IDrawClipping.h"
#include "Orvex/Graphics/IDrawPath.h"
#include "Orvex/Graphics/IDrawSurface.h"
#include "Orvex/Runtime/IDynamicObject.h"
#include "Orvex/Runtime/TypeGUIDs.h"
#include "Platform/Raster/Bitmaps.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/VirtualKeys.h"
#include "Support/CTestCustomWidget.h"

#include <algorithm>
#include <memory>
#include <string>

namespace SkinUITest
{
namespace
{

namespace W = Platform::Windowing;
using Orvex::AppEngine::CCustomWidgetWrapper;
using Orvex::Core::C2DPoint;
using Orvex::Core::C2DSize;
using Orvex::Testing::CCustomWidgetRecord;
using Orvex::Testing::CTestCustomWidget;
using Orvex::Testing::CTestCustomWidgetFactory;

// Counts a widget's mouse button events while it lives.
struct CMouseButtonCount
{
    explicit CMouseButtonCount(Orvex::Core::TIArgEventProvider<const Orvex::GUI::IMouseEvent&>& event) : provider(event)
    {
        // The provider is given the address of the member command, which calls back into this
        // object, so the counter has to stay where it was built while connected.
        provider.Connect(command);
    }
    // Disconnects by the same address that was connected. The provider must still exist here, so a
    // counter is declared after the fixture that owns the widget and goes before it.
    ~CMouseButtonCount() { provider.DisconnectAll(&command); }
    void Count(const Orvex::GUI::IMouseEvent&) { ++count; }

    Orvex::Core::TIArgEventProvider<const Orvex::GUI::IMouseEvent&>& provider;
    Orvex::Core::TArgCommand<CMouseButtonCount, const Orvex::GUI::IMouseEvent&> command{this,
                                                                                        &CMouseButtonCount::Count};
    int count = 0;
};

// The record comes first: the widgets refer to it until the host that
// deletes them is gone.
struct CCustomWidgetRecordHolder
{
    CCustomWidgetRecord record;
};

// A skin host whose builder knows the tag "GAUGE" (or the tag given) as an
// application widget of the record's settings.
struct CCustomFixture : CCustomWidgetRecordHolder, CSkinUIFixture
{
    explicit CCustomFixture(const char* tag = "GAUGE")
    {
        // The factory works from the holder's record, so a test can still change the settings
        // after constructing the fixture, as long as it does so before Load.
        factory.AddCustomWidgetType(tag, new CTestCustomWidgetFactory(record), true);
    }
    // Wraps the content in the one root element, so a test can pass several siblings in a row.
    bool Load(const std::string& content) { return factory.LoadSkinText(("<SKIN>" + content + "</SKIN>").c_str()); }
    CCustomWidgetWrapper* Wrapper(std::size_t index)
    {
        const auto& widgets = host.skinUI->lightWidgets;
        // Null both for an index past the end and for a light widget of another kind, so one null
        // check in a test covers both.
        return index < widgets.size() ? dynamic_cast<CCustomWidgetWrapper*>(widgets[index].get()) : nullptr;
    }
    // The layout cell placed for the wrapper.
    Orvex::GUI::CLightWidgetLayoutCell* CellOf(const CCustomWidgetWrapper* wrapper)
    {
        for (const auto& cell : host.skinUI->layoutCells)
        {
            auto* widgetCell = dynamic_cast<Orvex::GUI::CLightWidgetLayoutCell*>(cell.get());
            // Compares by identity, not by type: cells of other widgets and cells that hold no
            // light widget, such as a row's, are passed over.
            if (widgetCell != nullptr && widgetCell->GetWidget() == wrapper)
                return widgetCell;
        }
        return nullptr;
    }
    bool Logged(const std::string& line) const
    {
        // Matches a whole line, so the expected text has to include the severity prefix, as in "E:
        // ".
        const std::vector<std::string> lines = Messages();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

TEST(SkinUICustomWidget, NaturalSizeAutoSizingAndSizeFlag)
{
    const struct
    {
        int ownWidth;
        int ownHeight;
        const char* attributes;
        // An axis that is open on the widget and not given by the element is requested as 0 and
        // flagged automatic. An own size of -1 x 40 thus gives {0, 40} with autoWidth set, while
        // width="70" on the same widget gives {70, 40} with neither flag.
        C2DSize requested;
        bool autoWidth;
        bool autoHeight;
    } cases[] = {
        // The widget's own size, taken from the widget itself.
        {120, 40, "", {120, 40}, false, false},
        // An open axis follows the layout; the other is requested.
        {-1, 40, "", {0, 40}, true, false},
        {120, -1, "", {120, 0}, false, true},
        {-1, 40, R"(width="70")", {70, 40}, false, false},
        // A size the element gives wins over the widget's own.
        {120, 40, R"(width="50")", {50, 40}, false, false},
    };
    for (const auto& test : cases)
    {
        // A new host for each case, so index 0 is that case's widget and no cell is left over from
        // the case before.
        CCustomFixture fixture;
        fixture.record.width = test.ownWidth;
        fixture.record.height = test.ownHeight;
        ASSERT_TRUE(fixture.Load(std::string("<GAUGE ") + test.attributes + "/>")) << test.attributes;
        CCustomWidgetWrapper* wrapper = fixture.Wrapper(0);
        ASSERT_NE(wrapper, nullptr);
        Orvex::GUI::CLightWidgetLayoutCell* cell = fixture.CellOf(wrapper);
        ASSERT_NE(cell, nullptr);
        // Names the failing row by its own size and attributes, since two of the rows share the
        // same attributes and three the same own height and text pattern.
        const std::string label =
            std::to_string(test.ownWidth) + " x " + std::to_string(test.ownHeight) + " " + test.attributes;
        EXPECT_EQ(cell->GetRequestedSize(), test.requested) << label;
        EXPECT_EQ(cell->IsAutoWidth(), test.autoWidth) << label;
        EXPECT_EQ(cell->IsAutoHeight(), test.autoHeight) << label;
    }
}

TEST(SkinUICustomWidget, MouseSensitiveWhenTheWidgetTakesTheMouse)
{
    const struct
    {
        bool mouseHandler;
        const char* attributes;
        // Without the attribute the answer follows the widget's mouse handler; with it the
        // attribute decides, in both directions.
        bool sensitive;
    } cases[] = {
        {true, "", true},
        {false, "", false},
        {false, R"(mouse_sensitive="true")", true},
        {true, R"(mouse_sensitive="false")", false},
    };
    for (const auto& test : cases)
    {
        CCustomFixture fixture;
        fixture.record.mouseHandler = test.mouseHandler;
        ASSERT_TRUE(fixture.Load(std::string(R"(<GAUGE width="10" height="10" )") + test.attributes + "/>"));
        ASSERT_NE(fixture.Wrapper(0), nullptr);
        EXPECT_EQ(fixture.Wrapper(0)->IsMouseSensitive(), test.sensitive)
            << test.mouseHandler << " " << test.attributes;
    }
}

// The light widget's own handling of a press (focus, its button event)
// stays whatever the widget answers. The adapter captures the pointer for
// the widget before the widget hears of the press.
TEST(SkinUICustomWidget, PressKeepsTheLightWidgetsFocusAndEvents)
{
    // Runs with the widget refusing and then taking the press; the expectations below are the same
    // for both.
    for (const bool answer : {false, true})
    {
        CCustomFixture fixture;
        fixture.record.mouseAnswer = answer;
        ASSERT_TRUE(fixture.Load(R"(<GAUGE width="40" height="40"/>)"));
        CCustomWidgetWrapper* wrapper = fixture.Wrapper(0);
        ASSERT_NE(wrapper, nullptr);
        CMouseButtonCount buttons(wrapper->GetMouseButtonEvent());
        // The position is packed as the window message has it, y in the high word and x in the
        // low: (2 << 16) | 2 is the point (2, 2), inside the 40 x 40 widget.
        Orvex::GUI::CWin32NativeEvent native(W::WindowHandle(), W::WM_LBUTTONDOWN, W::MK_LBUTTON,
                                             static_cast<W::LParam>((2 << 16) | 2));
        // Goes straight to the wrapper's mouse target, so no window or adapter takes part in this
        // press.
        wrapper->GetMouseTarget().OnLeftButtonDown(Orvex::GUI::CWin32MouseEvent(native));
        EXPECT_EQ(fixture.record.leftButtonDowns, 1) << answer;
        EXPECT_TRUE(wrapper->HasFocus()) << answer;
        EXPECT_EQ(buttons.count, 1) << answer;
        EXPECT_TRUE(wrapper->IsMouseOver()) << answer;
    }
}

// What reaches the light widget's own handling after the widget.
class CRecordingMouseTarget : public Orvex::GUI::CMouseTarget
{
public:
    void OnLeftButtonDown(const Orvex::GUI::IMouseEvent&) override { ++presses; }
    bool OnMouseDrag(const Orvex::GUI::IMouseEvent&) override
    {
        ++drags;
        // The answer is set by the test, so a drag result of true can be traced either to this
        // target or to the widget before it.
        return takesDrag;
    }

    int presses = 0;
    int drags = 0;
    bool takesDrag = false;
};

class CRecordingKeyboardTarget : public Orvex::GUI::CKeyboardTarget
{
public:
    void OnKeyDown(const Orvex::GUI::IKeyEvent&) override { ++keyDowns; }
    void OnHotKey(const Orvex::GUI::IHotKeyEvent&) override { ++hotKeys; }
    // Constantly true, so that a false from the handler under test can come from nowhere but the
    // application widget.
    bool WantsKey(const Orvex::GUI::IKeyEvent&) override { return true; }
    void OnSetFocus(const Orvex::GUI::IEvent&) override { ++focusChanges; }

    int keyDowns = 0;
    int hotKeys = 0;
    int focusChanges = 0;
};

TEST(SkinUICustomWidget, MouseGoesToTheWidgetFirst)
{
    const struct
    {
        bool handler;
        bool answer;
        bool nextTakesDrag;
        int nextPresses;
        // The drag counts as taken when either side takes it. In {true, false, true} the widget
        // declines and the next target accepts, giving true; in {true, true, false} the widget's
        // own answer is enough and the press never gets to the next target.
        bool drag;
    } cases[] = {
        {false, false, false, 1, false}, {false, false, true, 1, true}, {true, false, false, 1, false},
        {true, false, true, 1, true},    {true, true, false, 0, true},
    };
    Orvex::GUI::CWin32NativeEvent native(W::WindowHandle(), W::WM_LBUTTONDOWN, W::MK_LBUTTON, 0);
    const Orvex::GUI::CWin32MouseEvent press(native);
    for (const auto& test : cases)
    {
        CCustomWidgetRecord record;
        record.mouseHandler = test.handler;
        record.mouseAnswer = test.answer;
        CTestCustomWidget widget(record);
        CRecordingMouseTarget next;
        next.takesDrag = test.nextTakesDrag;
        // The handler is given the addresses of two stack objects, so it must not delete either of
        // them. It is declared last and goes before both.
        Orvex::AppEngine::CCustomWidgetMouseHandler handler(&next, &widget);
        handler.OnLeftButtonDown(press);
        const std::string label =
            std::to_string(test.handler) + std::to_string(test.answer) + std::to_string(test.nextTakesDrag);
        EXPECT_EQ(next.presses, test.nextPresses) << label;
        EXPECT_EQ(handler.OnMouseDrag(press), test.drag) << label;
    }
}

TEST(SkinUICustomWidget, KeysGoToTheWidgetFirstAndItsWishIsFinal)
{
    const struct
    {
        bool handler;
        bool answer;
        bool wants;
        int nextKeyDowns;
        // With no handler on the widget the next target's true comes through. With one, the
        // widget's wish stands alone: the second case expects false although the next target says
        // true.
        bool wantsKey;
    } cases[] = {
        {false, false, false, 1, true},
        {true, false, false, 1, false},
        {true, true, true, 0, true},
    };
    Orvex::GUI::CWin32NativeEvent native(W::WindowHandle(), W::WM_KEYDOWN, W::VK_RETURN, 1);
    const Orvex::GUI::CWin32KeyEvent key(native);
    for (const auto& test : cases)
    {
        CCustomWidgetRecord record;
        record.keyboardHandler = test.handler;
        record.keyAnswer = test.answer;
        record.wantsKeys = test.wants;
        CTestCustomWidget widget(record);
        CRecordingKeyboardTarget next;
        Orvex::AppEngine::CCustomWidgetKeyboardHandler handler(&next, &widget);
        handler.OnKeyDown(key);
        // Unlike the key press, this is passed on even when the widget has taken the key, as the
        // third case shows with one focus change beside no key press.
        handler.OnSetFocus(native);
        const std::string label = std::to_string(test.handler) + std::to_string(test.answer);
        EXPECT_EQ(next.keyDowns, test.nextKeyDowns) << label;
        EXPECT_EQ(handler.WantsKey(key), test.wantsKey) << label;
        // Focus changes reach both.
        EXPECT_EQ(next.focusChanges, 1) << label;
        EXPECT_EQ(record.focusChanges, test.handler ? 1 : 0) << label;
    }
}

TEST(SkinUICustomWidget, EachConnectSeesItsOwnHostWhileItRuns)
{
    CCustomFixture fixture;
    // The second is hosted in a native widget of its own.
    ASSERT_TRUE(fixture.Load(R"(<GAUGE width="10" height="10"/><GAUGE width="10" height="10" system_widget="true"/>)"));
    // Fatal on a mismatch, because the checks below index the list up to 3. Entries 0 and 1 are
    // the trials, 2 and 3 the build, each pair in the order of the elements.
    ASSERT_EQ(fixture.record.hosts.size(), 4U) << "two trial connects in the pre-parse, two in the build";
    // In the pre-parse there is no host yet, so a widget must cope with a null one in its trial
    // connect.
    EXPECT_EQ(fixture.record.hosts[0], nullptr);
    EXPECT_EQ(fixture.record.hosts[1], nullptr);
    ASSERT_EQ(fixture.host.skinUI->nativeWidgets.size(), 1U);
    // The plain element is hosted by the skin window's adapter, the one with system_widget by the
    // native widget made for it.
    EXPECT_EQ(fixture.record.hosts[2], fixture.host.adapter.get());
    EXPECT_EQ(fixture.record.hosts[3], fixture.host.skinUI->nativeWidgets[0].get());
    // The id through which a connecting widget finds its own place is valid during the connect
    // alone and must not be left behind after the load.
    EXPECT_FALSE(fixture.Has(Orvex::AppEngine::CCustomWidgetConnect::kCurrentWidgetId));
    // Each connect was told of its own wrapper: the last one of the one the
    // native widget hosts.
    auto* adapter = dynamic_cast<Orvex::GUI::CLightWidgetAdapter*>(fixture.host.skinUI->nativeWidgets[0].get());
    ASSERT_NE(adapter, nullptr);
    EXPECT_EQ(fixture.record.notifier, static_cast<Orvex::AppEngine::IAppGuiNotifier*>(
                                           dynamic_cast<CCustomWidgetWrapper*>(adapter->GetLightWidget())));
}

TEST(SkinUICustomWidget, IdsAskedInThePreParseAreBuilt)
{
    const struct
    {
        std::vector<std::string> ids;
        bool built;
    } cases[] = {{{"gain"}, true}, {{}, false}};
    for (const auto& test : cases)
    {
        CCustomFixture fixture;
        fixture.record.ids = test.ids;
        ASSERT_TRUE(fixture.Load(R"(<PARAM id="gain"/><GAUGE width="10" height="10"/>)"));
        // The PARAM stands in the skin in both cases, but is built just when something refers to
        // it. The widget's question in the trial connect is that reference here; with no ids the
        // parameter is left out.
        EXPECT_EQ(fixture.IsReferenced("gain"), test.built);
        EXPECT_EQ(fixture.Has("gain"), test.built);
        // The build's connect finds what the pre-parse asked for.
        ASSERT_EQ(fixture.record.allFound.size(), 2U);
        EXPECT_TRUE(fixture.record.allFound[1]);
    }
}

TEST(SkinUICustomWidget, FactoryGivingNoWidgetInThePreParseFailsTheLoad)
{
    CCustomFixture fixture;
    // Counts creations from 0, so the very first one, the trial in the pre-parse, already gives
    // null and the build is not reached.
    fixture.record.nullFrom = 0;
    EXPECT_FALSE(fixture.Load(R"(<GAUGE width="10" height="10"/>)"));
    EXPECT_TRUE(fixture.Logged("E: Cannot create a GAUGE element: its widget factory made no widget."));
    EXPECT_TRUE(fixture.Logged("E: Fatal error: skin loading failed"));
    EXPECT_TRUE(fixture.host.skinUI->lightWidgets.empty());
}

// The factory accepted the element in the pre-parse and gives nothing in
// the build: the element fails, but its end's pops must leave the enclosing
// levels as they were, so the siblings and children after it still go into
// the right containers.
TEST(SkinUICustomWidget, FactoryGivingNoWidgetInTheBuildKeepsTheLevelsBalanced)
{
    CCustomFixture fixture;
    // Lets creation 0, the trial, succeed and fails creation 1, the one in the build.
    fixture.record.nullFrom = 1;
    EXPECT_FALSE(fixture.Load(R"(<ROW><GAUGE><WIDGET width="5" height="5"/></GAUGE><WIDGET width="6" height="6"/></ROW>
                                 <WIDGET width="7" height="7"/>)"));
    EXPECT_TRUE(fixture.Logged("E: Cannot create a GAUGE element: its widget factory made no widget."));
    // A missing or surplus pop at the failed element's end would show here as a depth other than 0
    // in one of the three stacks.
    EXPECT_EQ(fixture.Handler().GetWidgetLevelDepth(), 0U);
    EXPECT_EQ(fixture.Handler().GetLayoutDepth(), 0U);
    EXPECT_EQ(fixture.Handler().GetFontDepth(), 0U);
    const auto& widgets = fixture.host.skinUI->lightWidgets;
    // The widgets of 5, 6 and 7 are all there although the load reports failure: the build goes on
    // past the failed element, and its child goes into the enclosing row.
    ASSERT_EQ(widgets.size(), 3U);
    for (const auto& widget : widgets)
        EXPECT_EQ(widget->GetParentLightWidget(), fixture.host.root);
    // The two in the row share the row's cell; the last is the root's.
    ASSERT_EQ(fixture.host.skinUI->layoutCells.size(), 3U) << "root, row, last widget";
}

TEST(SkinUICustomWidget, SizeChangedKeepsAnOpenAxis)
{
    const struct
    {
        int width;
        int height;
        // An axis the widget reports as -1 keeps the wrapper's present size. From 70 x 40, an own
        // size of -1 x 25 gives 70 x 25, and -1 x -1 changes nothing.
        C2DSize expected;
    } cases[] = {{-1, 25, {70, 25}}, {30, -1, {30, 40}}, {30, 25, {30, 25}}, {-1, -1, {70, 40}}};
    for (const auto& test : cases)
    {
        CCustomWidgetRecord record;
        // The raw pointer is kept so that the widget's own size can be changed after the wrapper
        // has been given it.
        auto* widget = new CTestCustomWidget(record);
        CCustomWidgetWrapper wrapper(widget);
        wrapper.SetSize(C2DSize(70, 40));
        widget->SetOwnSize(test.width, test.height);
        wrapper.SizeChanged();
        EXPECT_EQ(wrapper.GetSize(), test.expected) << test.width << " x " << test.height;
        // The widget must also be told the resulting width, the kept 70 included, and not the -1
        // it reported.
        EXPECT_EQ(record.setWidths.back(), test.expected.width);
    }
}

// Counts what a light widget asks its parent to repaint.
class CRepaintRecorder : public Orvex::GUI::LightWidgets::CGraphicsLightWidget
{
public:
    CRepaintRecorder() : CGraphicsLightWidget(new Orvex::Graphics::C2DEmptyGraphics(true, true), true) {}
    // Stores the rectangle and passes nothing on, so the list holds exactly what children asked of
    // this parent.
    void Invalidate(const Orvex::Core::C2DRectangle& rectangle) override { areas.push_back(rectangle); }

    std::vector<Orvex::Core::C2DRectangle> areas;
};

TEST(SkinUICustomWidget, InvalidateRepaintsTheWidgetsRectangleInItsParent)
{
    CCustomWidgetRecord record;
    CRepaintRecorder parent;
    parent.SetSize(C2DSize(100, 100));
    auto* wrapper = new CCustomWidgetWrapper(new CTestCustomWidget(record));
    wrapper->SetSize(C2DSize(40, 40));
    wrapper->SetPosition(C2DPoint(20, 30));
    parent.AddChild(wrapper, true, nullptr);
    // Drops whatever adding the child asked for, so the count below belongs to the one call that
    // follows.
    parent.areas.clear();
    // Called through the notifier interface, the way the application widget reaches its wrapper.
    static_cast<Orvex::AppEngine::IAppGuiNotifier*>(wrapper)->Invalidate(1, 2, 3, 4);
    ASSERT_EQ(parent.areas.size(), 1U);
    // The widget's rectangle is moved by its position and keeps its size: 20 + 1 = 21, 30 + 2 =
    // 32, still 3 x 4.
    EXPECT_EQ(parent.areas[0], Orvex::Core::C2DRectangle(21, 32, 3, 4));
}

TEST(SkinUICustomWidget, DrawsThroughTheDeviceContextAtItsPlaceInsideTheClip)
{
    // With the raster layer's calls, and through a surface over the context.
    for (const bool adapted : {false, true})
    {
        CCustomWidgetRecord record;
        record.drawAdapted = adapted;
        Orvex::GUI::LightWidgets::CGraphicsLightWidget root(new Orvex::Graphics::C2DEmptyGraphics(true, true), true);
        root.SetSize(C2DSize(64, 64));
        auto* wrapper = new CCustomWidgetWrapper(new CTestCustomWidget(record));
        wrapper->SetSize(C2DSize(10, 10));
        wrapper->SetPosition(C2DPoint(20, 30));
        root.AddChild(wrapper, true, nullptr);

        Orvex::Graphics::CDIBBitmap bitmap(C2DSize(64, 64), 32);
        {
            std::unique_ptr<Orvex::Graphics::IDrawSurface> surface(bitmap.CreateDrawSurface());
            ASSERT_NE(surface, nullptr);
            // Only the left half of the widget and the top two rows of it.
            surface->GetPath().Rectangle(0, 0, 25, 32);
            // Has to come before the draw. The widget must respect this clip although it paints
            // through a device context and not through the surface's own calls.
            surface->ClipWithPath();
            root.GetRecursiveGraphics().Draw(*surface);
            // The pixels are read straight from the bitmap below, so pending drawing has to reach
            // it first; the block then ends the surface before the reading starts.
            surface->Flush();
        }
        EXPECT_EQ(record.draws, 1);
        const auto red = Platform::Raster::MakeColorRef(255, 0, 0);
        // Scans the 10 x 10 widget with a margin of 4 pixels on every side, so paint that lands
        // outside its place is caught too.
        for (int y = 26; y < 44; ++y)
        {
            for (int x = 16; x < 34; ++x)
            {
                const bool inWidget = x >= 20 && x < 30 && y >= 30 && y < 40;
                const bool inClip = x < 25 && y < 32;
                // Red is expected for x from 20 to 24 and y from 30 to 31, ten pixels in all.
                // Checking for equality also fails on red anywhere else in the scan.
                const bool isRed = Platform::Raster::ReadBitmapPixel(bitmap.GetNativeHandle(), x, y) == red;
                EXPECT_EQ(isRed, inWidget && inClip) << x << ", " << y << (adapted ? " adapted" : "");
            }
        }
    }
}

TEST(SkinUICustomWidget, ModelTeardownDisconnectsTheWidgetOnce)
{
    // Declared outside the inner block because it is read after the host is gone. CCustomFixture
    // would not do here, as its record ends together with the host.
    CCustomWidgetRecord record;
    int disconnectsAfterLoad = 0;
    {
        CSkinUIFixture fixture;
        fixture.factory.AddCustomWidgetType("GAUGE", new CTestCustomWidgetFactory(record), true);
        ASSERT_TRUE(fixture.factory.LoadSkinText(R"(<SKIN><GAUGE width="10" height="10"/></SKIN>)"));
        // The pre-parse's trial widget connected and disconnected already.
        EXPECT_EQ(record.connects, 2);
        disconnectsAfterLoad = record.disconnects;
        EXPECT_EQ(disconnectsAfterLoad, 1);
    }
    // Exactly one more, from the built widget: a second disconnect during teardown would fail this
    // as much as a missing one.
    EXPECT_EQ(record.disconnects, disconnectsAfterLoad + 1);
    // The trial widget counts here as well, so neither pass may leave a widget undeleted.
    EXPECT_EQ(record.destroyed, record.created);
}

TEST(SkinUICustomWidget, CustomTagReplacesABuiltInElement)
{
    CCustomFixture fixture("IMAGE");
    ASSERT_TRUE(fixture.Load(R"(<IMAGE width="10" height="10"/><IMAGE width="10" height="10"/>)"));
    ASSERT_EQ(fixture.host.skinUI->lightWidgets.size(), 2U);
    EXPECT_NE(fixture.Wrapper(0), nullptr);
    EXPECT_NE(fixture.Wrapper(1), nullptr);
    // The replaced tag must still pop the level it pushed; two elements in a row would otherwise
    // leave a depth behind.
    EXPECT_EQ(fixture.Handler().GetWidgetLevelDepth(), 0U);
}

TEST(SkinUICustomWidget, TypeWithoutTagOrFactoryIsRefused)
{
    CCustomWidgetRecord record;
    CSkinUIFixture fixture;
    EXPECT_FALSE(fixture.factory.AddCustomWidgetType(nullptr, new CTestCustomWidgetFactory(record), true));
    EXPECT_FALSE(fixture.factory.AddCustomWidgetType("", new CTestCustomWidgetFactory(record), true));
    EXPECT_FALSE(fixture.factory.AddCustomWidgetType("GAUGE", nullptr, true));
    // Unknown still: skipped, its child built in the enclosing element.
    EXPECT_TRUE(fixture.factory.LoadSkinText(R"(<SKIN><GAUGE><WIDGET width="3" height="3"/></GAUGE></SKIN>)"));
    EXPECT_EQ(fixture.host.skinUI->lightWidgets.size(), 1U);
    // None of the refused registrations may have left a usable factory under the tag.
    EXPECT_EQ(record.created, 0);
}

// An application action type of the skin's model factory, counting runs.
struct CBeepCount
{
    int runs = 0;
};

class CBeepAction : public Orvex::AppEngine::CBaseCustomAction
{
public:
    explicit CBeepAction(CBeepCount& count) : m_count(count) {}
    void Execute() override { ++m_count.runs; }
    bool Connect(Orvex::AppEngine::IAppModelConnect&) override { return true; }
    void Disconnect() override {}

private:
    CBeepCount& m_count;
};

class CBeepFactory : public Orvex::AppEngine::CBaseCustomActionFactory
{
public:
    explicit CBeepFactory(CBeepCount& count) : m_count(count) {}
    // The copy shares the same counter, so runs are counted whichever copy of the factory makes
    // the action.
    Orvex::AppEngine::ICustomActionFactory* Clone() const override { return new CBeepFactory(m_count); }
    Orvex::AppEngine::ICustomAction* CreateAction(const Orvex::Containers::IConstNamedAttributes&) override
    {
        return new CBeepAction(m_count);
    }

private:
    CBeepCount& m_count;
};

// Menus are not built from skins yet: the application widget stands in as
// the skin's user of the action, asking for it by id as a menu item would.
TEST(SkinUICustomAction, ActionTypeOfTheModelFactoryRunsInsideASkin)
{
    for (const bool enabled : {true, false})
    {
        // Declared before the fixture, so it outlives the factory and the actions that hold a
        // reference to it.
        CBeepCount count;
        CCustomFixture fixture;
        // Without this request nothing in the skin would refer to the action, and like an
        // unreferenced parameter it would not be built.
        fixture.record.ids = {"beep"};
        // The type has to be known before the load, which is when the ACTION element's type name
        // is looked up.
        fixture.Handler().GetModelFactory().AddCustomActionFactory("Beep", new CBeepFactory(count), true);
        const std::string skin = std::string(R"(<ACTION type="Beep" id="beep" enabled=")") +
                                 (enabled ? "true" : "false") + R"("/><GAUGE width="10" height="10"/>)";
        ASSERT_TRUE(fixture.Load(skin)) << enabled;
        Orvex::Runtime::IDynamicObject* object = fixture.host.model.GetObjectsDictionary().GetObject("beep");
        ASSERT_NE(object, nullptr);
        // The type in the cast has to be the interface named by the GUID in the query; the two
        // must be changed together.
        auto* action = static_cast<Orvex::DataModel::Objects::IConstAction*>(
            object->GetObject(Orvex::Runtime::GUIDs::TypeGUID::IConstAction));
        ASSERT_NE(action, nullptr);
        EXPECT_NE(dynamic_cast<const Orvex::AppEngine::CCustomActionWrapper*>(action), nullptr);
        ASSERT_EQ(fixture.record.allFound.size(), 2U);
        EXPECT_TRUE(fixture.record.allFound[1]);
        action->Execute();
        action->Execute();
        // Both calls go through the model's wrapper, which holds them back from the application's
        // action when the element is disabled: 2 runs enabled, 0 disabled.
        EXPECT_EQ(count.runs, enabled ? 2 : 0);
    }
}

} // namespace
} // namespace SkinUITest
