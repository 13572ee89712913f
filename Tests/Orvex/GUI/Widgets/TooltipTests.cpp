/*
 * Moves an injected pointer over light widgets hosted in one native window and checks what their
 * tooltip asks of its native control. CLoggingTooltip notes the add, update and activate messages
 * on their way through its window. A test remembers the log's length, acts and compares what was
 * added since, or waits with TipShown until the tip is visible or hidden. The fixture shortens the
 * tooltip delays for the whole process and puts the defaults back at the end. Other tests cover
 * the control's style, creating it again, a missing host and who owns the fonts.
 */
#include "ControlWidgetFixture.h"

#include "Orvex/Core/CRGBColor.h"
#include "Orvex/DataModel/CCaptureText.h"
#include "Orvex/GUI/CLightWidgetAdapter.h"
#include "Orvex/GUI/INativeEvent.h"
#include "Orvex/GUI/LightWidgets/CGraphicsLightWidget.h"
#include "Orvex/GUI/WindowHelpers.h"
#include "Orvex/GUI/Widgets/CTooltip.h"
#include "Orvex/Graphics/CColorDrawer.h"
#include "Orvex/Graphics/CFont.h"
#include "Orvex/Graphics/IFontDescription.h"
#include "Orvex/System/CWideStringConverter.h"
#include "Platform/Raster/Fonts.h"
#include "Platform/Raster/Objects.h"
#include "Platform/Windowing/Controls/CommonControls.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/WindowStyles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace OrvexTest
{
namespace
{

namespace W = Platform::Windowing;
namespace C = Platform::Windowing::Controls;
using Orvex::Core::C2DPoint;
using Orvex::Core::C2DSize;
using Orvex::GUI::Widgets::CTooltip;

// A tooltip that logs what it asks of its control through its window:
// "add", "update <text>", "activate 0|1" (relayed moves go straight to the
// control's procedure; their effect is the tip showing).
class CLoggingTooltip final : public CTooltip
{
public:
    explicit CLoggingTooltip(int style) : CTooltip(style) {}
    // Logs the message first and then hands it to CTooltip, so the entries are in the order of
    // sending and the control still does its work.
    void HandleNativeEvent(Orvex::GUI::INativeEvent& event) override
    {
        switch (event.GetMessage())
        {
        case C::TTM_ADDTOOLW: log.push_back("add"); break;
        case C::TTM_UPDATETIPTEXTW:
        {
            // LParam points to the tool description. Its wide text is turned into UTF-8 so that
            // the log can be compared with plain strings, and its window has to be the tooltip's
            // host.
            const auto* tool = reinterpret_cast<const C::TOOLINFOW*>(event.GetLParam());
            Orvex::System::CWideStringConverter converter;
            log.push_back(std::string("update ") + converter.ToUTF8(tool->lpszText));
            EXPECT_EQ(tool->cbSize, 72u);
            EXPECT_EQ(tool->hwnd, GetHostHandle());
            break;
        }
        case C::TTM_ACTIVATE: log.push_back(event.GetWParam() != 0 ? "activate 1" : "activate 0"); break;
        default: break;
        }
        CTooltip::HandleNativeEvent(event);
    }
    // The entries added after from, a log size taken earlier. The tests use it to leave out what
    // creation and earlier moves have logged.
    std::vector<std::string> Since(std::size_t from) const
    {
        return std::vector<std::string>(log.begin() + static_cast<std::ptrdiff_t>(from), log.end());
    }
    std::vector<std::string> log;
};

class CSquare final : public Orvex::GUI::LightWidgets::CGraphicsLightWidget
{
public:
    CSquare(int x, int y, int size)
        : CGraphicsLightWidget(new Orvex::Graphics::CColorDrawer(Orvex::Core::CRGBColor{40, 90, 200}, true), true)
    {
        SetPosition(C2DPoint(x, y));
        SetSize(C2DSize(size, size));
    }
};

// The adapter hosts m_root with two squares: m_a covers 10 to 29 both ways, m_b covers x 60 to 79
// and y 10 to 29. In the adapter's client coordinates (15, 15) is therefore over a, (65, 15) over
// b and (150, 150) outside the 100-pixel root.
class TooltipTest : public ControlWidgetTest
{
protected:
    void SetUp() override
    {
        ControlWidgetTest::SetUp();
        // A tip may show after 1 ms, and the second delay of ten minutes lies far beyond
        // TipShown's limit of 20 seconds, so a tip that goes away during a test was hidden by what
        // the test did.
        C::SetTooltipDelays(C::TooltipDelays{std::chrono::milliseconds(1), std::chrono::milliseconds(600000)});
        m_root.SetMouseSensitive(false);
        m_root.AddChild(&m_a, false, nullptr);
        m_root.AddChild(&m_b, false, nullptr);
        m_adapter = std::make_unique<Orvex::GUI::CLightWidgetAdapter>(&m_root, false);
        m_adapter->SetPosition(C2DPoint(20, 20));
        ASSERT_TRUE(m_adapter->Create(*m_parent));
    }
    void TearDown() override
    {
        // The tooltip goes first: it refers to the squares, to the adapter's window and to
        // m_bTextValue, which is declared after it and would otherwise be destroyed before it.
        m_tooltip.reset();
        m_adapter.reset();
        // The squares are fixture members that the root knows by pointer, so they are taken out
        // before any of them is destroyed.
        m_root.RemoveAllChildren();
        // The delays are not held by a tooltip but apply to all of them, so later tests need the
        // defaults back.
        C::SetTooltipDelays(C::TooltipDelays{});
        ControlWidgetTest::TearDown();
    }
    // The tooltip beside `a`, with `b` as a second area of the same level.
    void CreateTwoAreas(int style = 0)
    {
        m_tooltip = std::make_unique<CLoggingTooltip>(style);
        m_tooltip->GetDefaultText().SetValue("text of a");
        ASSERT_TRUE(m_tooltip->CreateInLightWidget(m_a));
        m_tooltip->AddArea(m_b, m_bText, false);
    }
    // Takes client coordinates of the adapter and injects the move in screen coordinates. Each
    // input is stamped 1000 later than the last, starting with 6000, so no two events share a
    // time.
    void MoveTo(int x, int y)
    {
        const C2DPoint screen = Orvex::GUI::ClientToScreenPoint(m_adapter->GetNativeHandle(), C2DPoint(x, y));
        m_system.InputPointerMove(W::Point{screen.x, screen.y}, m_time += 1000);
        Pump();
    }
    // Turns the loop until the tip's visibility is `shown` (its delays are
    // short here) or a generous limit passes.
    bool TipShown(bool shown)
    {
        // Answers at once if the visibility is already as wanted; it does not watch whether it
        // stays so. When the limit passes, the final query gives false and the caller's
        // expectation fails instead of the test hanging.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (m_system.IsWindowVisible(m_tooltip->GetNativeHandle()) != shown &&
               std::chrono::steady_clock::now() < end)
        {
            Pump();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return m_system.IsWindowVisible(m_tooltip->GetNativeHandle()) == shown;
    }
    void Button(bool down)
    {
        // Presses or releases where the pointer is now, so a MoveTo has to come first to choose
        // the widget.
        m_system.InputPointerButton(m_system.GetCursorPos(), W::PointerButton::Left, down, m_time += 1000);
        Pump();
    }

    CSquare m_root{0, 0, 100};
    CSquare m_a{10, 10, 20};
    CSquare m_b{60, 10, 20};
    std::unique_ptr<Orvex::GUI::CLightWidgetAdapter> m_adapter;
    std::unique_ptr<CLoggingTooltip> m_tooltip;
    Orvex::DataModel::CCaptureText m_bTextValue{"text of b"};
    const Orvex::Core::TIConstValue<const char*>* m_bText = &m_bTextValue;
    std::uint32_t m_time = 5000;
};

TEST_F(TooltipTest, TwoAreasOfOneLevelShareOneControlAndToolAndSwitchItsText)
{
    CreateTwoAreas();
    ASSERT_TRUE(m_tooltip->HasNativeHandle());
    EXPECT_EQ(m_tooltip->GetHostHandle(), m_adapter->GetNativeHandle());
    // The second area adds no tool of its own: both share the one tool, whose text is replaced
    // when the pointer enters another area.
    EXPECT_EQ(std::count(m_tooltip->log.begin(), m_tooltip->log.end(), "add"), 1);
    EXPECT_EQ(m_tooltip->GetAreaCount(), 2u);
    EXPECT_EQ(m_system.Send(m_tooltip->GetNativeHandle(), C::TTM_GETTOOLCOUNT, 0, 0), 1);
    EXPECT_FALSE(m_system.Parent(m_tooltip->GetNativeHandle())) << "a popup, not a child clipped by its host";
    EXPECT_EQ(m_system.GetOwner(m_tooltip->GetNativeHandle()), m_top);

    std::size_t mark = m_tooltip->log.size();
    MoveTo(15, 15);
    EXPECT_EQ(m_tooltip->Since(mark), std::vector<std::string>{"update text of a"});
    EXPECT_TRUE(TipShown(true)) << "the relayed move shows the tip after the delay";
    mark = m_tooltip->log.size();
    MoveTo(65, 15);
    // Other messages may come before the new text, so only the last entry is fixed. The old area's
    // text must not be sent again on the way.
    std::vector<std::string> entered = m_tooltip->Since(mark);
    ASSERT_FALSE(entered.empty());
    EXPECT_EQ(entered.back(), "update text of b");
    EXPECT_EQ(std::count(entered.begin(), entered.end(), "update text of a"), 0);

    // A text changed while its area is hovered shows at once.
    mark = m_tooltip->log.size();
    m_bTextValue.SetValue("b, changed");
    EXPECT_EQ(m_tooltip->Since(mark), std::vector<std::string>{"update b, changed"});
    // Not while another area is hovered.
    MoveTo(15, 15);
    mark = m_tooltip->log.size();
    // The pointer is over a, so the shared tool holds a's text; passing b's change on would put
    // the wrong text into the visible tip.
    m_bTextValue.SetValue("b, again");
    EXPECT_TRUE(m_tooltip->Since(mark).empty());
}

// A native widget's own area is the one tool there is: its text's changes
// reach the tool at once, no pointer needed.
TEST_F(TooltipTest, ANativeWidgetsTipFollowsItsText)
{
    m_tooltip = std::make_unique<CLoggingTooltip>(0);
    m_tooltip->GetDefaultText().SetValue("first");
    ASSERT_TRUE(m_tooltip->CreateForWidget(*m_adapter));
    std::size_t mark = m_tooltip->log.size();
    // The pointer has not moved since creation, so this update can come only from the change of
    // the text.
    m_tooltip->GetDefaultText().SetValue("second");
    EXPECT_EQ(m_tooltip->Since(mark), std::vector<std::string>{"update second"});
}

TEST_F(TooltipTest, APressHidesTheTipUntilTheReleaseUnlessShowOnClick)
{
    for (const bool showOnClick : {false, true})
    {
        SCOPED_TRACE(showOnClick ? "show on click" : "hidden by a press");
        CreateTwoAreas();
        m_tooltip->SetShowOnClick(showOnClick);
        MoveTo(15, 15);
        std::size_t mark = m_tooltip->log.size();
        Button(true);
        // A press sends exactly one message either way. With show on click it is "activate 1", so
        // the control stays armed.
        EXPECT_EQ(m_tooltip->Since(mark), std::vector<std::string>{showOnClick ? "activate 1" : "activate 0"});
        EXPECT_TRUE(TipShown(showOnClick)) << "the press keeps the tip or hides it";
        mark = m_tooltip->log.size();
        Button(false);
        // The light widget reports the release, and its click, each re-arming.
        const std::vector<std::string> released = m_tooltip->Since(mark);
        EXPECT_FALSE(released.empty());
        // The number of messages is left open, but each one has to arm the control; a single
        // "activate 0" among them would make the counts differ.
        EXPECT_EQ(std::count(released.begin(), released.end(), "activate 1"),
                  static_cast<std::ptrdiff_t>(released.size()));
        // Takes the pointer out of the area before the tooltip goes, so that the next round's move
        // to (15, 15) enters it anew.
        MoveTo(150, 150);
        m_tooltip.reset();
    }
}

TEST_F(TooltipTest, LeavingTheHostFromAnAreaHidesAndReArmsTheTip)
{
    CreateTwoAreas();
    MoveTo(15, 15);
    const std::size_t mark = m_tooltip->log.size();
    MoveTo(150, 150);
    const std::vector<std::string> left = m_tooltip->Since(mark);
    // Leaving both hides the tip and arms the control again. Without the second message the next
    // hover could show nothing.
    ASSERT_GE(left.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(left.begin(), left.begin() + 2),
              (std::vector<std::string>{"activate 0", "activate 1"}));
    // More pairs may follow the first. The loop goes by twos, so four entries are checked as 0
    // with 1 and 2 with 3.
    for (std::size_t i = 0; i + 1 < left.size(); i += 2)
        EXPECT_EQ(left[i] + "," + left[i + 1], "activate 0,activate 1") << "always false, then true";
}

TEST_F(TooltipTest, TheBalloonStyleIsOneAndCreatingAgainAddsNoArea)
{
    struct Row
    {
        int style;
        bool balloon;
    };
    // Style 2 is there to show that not just any value other than 0 gives a balloon.
    for (const Row row : {Row{1, true}, Row{2, false}, Row{0, false}})
    {
        CLoggingTooltip tooltip(row.style);
        ASSERT_TRUE(tooltip.CreateInLightWidget(m_a));
        const std::uint32_t style = m_system.GetStyle(tooltip.GetNativeHandle());
        EXPECT_EQ((style & C::TTS_BALLOON) != 0, row.balloon) << row.style;
        EXPECT_EQ(style & (C::TTS_ALWAYSTIP | C::TTS_NOPREFIX), C::TTS_ALWAYSTIP | C::TTS_NOPREFIX);
        EXPECT_EQ(style & W::WS_VISIBLE, 0u) << "hidden until the control shows a tip";
        const W::WindowHandle first = tooltip.GetNativeHandle();
        // Creating again replaces the native control but keeps the area list. The log covers both
        // controls, hence two "add" entries for a single area.
        ASSERT_TRUE(tooltip.CreateInLightWidget(m_a));
        EXPECT_FALSE(m_system.IsWindow(first)) << "a new control";
        EXPECT_EQ(tooltip.GetAreaCount(), 1u) << "no second area";
        EXPECT_EQ(std::count(tooltip.log.begin(), tooltip.log.end(), "add"), 2) << "one tool per control";
    }
    // Created for a native widget: an area for the widget itself.
    CLoggingTooltip native(0);
    ASSERT_TRUE(native.Create(*m_adapter));
    ASSERT_TRUE(native.Create(*m_adapter));
    EXPECT_EQ(native.GetAreaCount(), 1u);
}

TEST_F(TooltipTest, ALightWidgetWithoutAHostGetsNoTooltip)
{
    // This square is in no adapter's tree, so there is no native window to own the tip; creation
    // has to answer false and leave no control behind.
    CSquare alone(0, 0, 10);
    CLoggingTooltip tooltip(0);
    EXPECT_FALSE(tooltip.CreateInLightWidget(alone));
    EXPECT_FALSE(tooltip.HasNativeHandle());
}

TEST_F(TooltipTest, GetFontGivesTheControlsOwnFontAndLeavesItsHandleAlone)
{
    Platform::Raster::LogFont wanted;
    // A negative height in a LogFont gives the character height without internal leading. GetSize
    // turns the sign round for a font read from the control, so -19 is expected back as 19.
    wanted.height = -19;
    std::snprintf(wanted.faceName, sizeof(wanted.faceName), "%s", "DejaVu Sans");
    const Platform::Raster::FontHandle own = Platform::Raster::CreateFontIndirect(wanted);
    // The block ends the tooltip's life before the checks below, which ask whether its destructor
    // left the two foreign fonts alone.
    ASSERT_NE(own, nullptr);
    {
        CTooltip tooltip(0);
        ASSERT_TRUE(tooltip.CreateInLightWidget(m_a));
        const Platform::Raster::FontHandle stock = Platform::Raster::GetDefaultGuiFont();
        ASSERT_EQ(reinterpret_cast<Platform::Raster::FontHandle>(
                      m_system.Send(tooltip.GetNativeHandle(), C::WM_GETFONT, 0, 0)),
                  stock)
            << "no font set: the control's stock font";
        EXPECT_EQ(tooltip.GetFont().GetDescription().GetSize(), -Platform::Raster::kDefaultGuiHeight);

        // A font given to the control by someone else stays theirs.
        m_system.Send(tooltip.GetNativeHandle(), C::WM_SETFONT, reinterpret_cast<W::WParam>(own), 0);
        Orvex::Graphics::IFont& font = tooltip.GetFont();
        EXPECT_EQ(font.GetDescription().GetSize(), 19);
        // The tooltip answers with a font built from the same description but with a handle of its
        // own, so it can delete that one without touching own.
        EXPECT_NE(font.GetNativeHandle(), own);
        EXPECT_EQ(&tooltip.GetFont(), &font) << "asked again: the same kept font";

        // A font set through the tooltip is the one it keeps.
        Orvex::Graphics::CFont large;
        large.GetDescription().SetSize(-23, 0);
        tooltip.SetFont(large);
        // Here the description set by the caller comes back unchanged, sign included; it is not
        // read from the control.
        EXPECT_EQ(tooltip.GetFont().GetDescription().GetSize(), -23);
    }
    Platform::Raster::LogFont still;
    EXPECT_TRUE(Platform::Raster::GetFontLogFont(own, still)) << "the tooltip did not delete the control's font";
    EXPECT_EQ(still.height, -19);
    EXPECT_TRUE(Platform::Raster::GetFontLogFont(Platform::Raster::GetDefaultGuiFont(), still));
    // The test created this font and still owns it, so deleting it is left to the test.
    Platform::Raster::DeleteObject(own);
}

} // namespace
} // namespace OrvexTest
