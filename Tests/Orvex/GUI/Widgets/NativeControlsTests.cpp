/*
 * Checks the helpers that stand between a widget and its native control: fonts, texts, style bits,
 * reflected commands and the bracket around background painting. The font, text and style tests
 * work on a bare edit window and read the result back from that window. The command and bracket
 * tests use small widgets that log what reaches them, then compare the logs. A bare window belongs
 * to its test, which destroys it, in one case midway to try a dead handle.
 */
#include "Orvex/GUI/Widgets/NativeControls.h"

#include "ControlWidgetFixture.h"

#include "Orvex/GUI/CWidget.h"
#include "Orvex/GUI/INativeEvent.h"
#include "Orvex/Graphics/CFont.h"
#include "Platform/Raster/Fonts.h"
#include "Platform/Windowing/Controls/CommonControls.h"
#include "Platform/Windowing/WindowStyles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace OrvexTest
{
namespace
{

namespace W = Platform::Windowing;
namespace C = Platform::Windowing::Controls;
namespace NC = Orvex::GUI::Widgets::NativeControls;
using Orvex::Core::C2DPoint;
using Orvex::Core::C2DSize;

// A widget over a native "Button" that logs the reflected command codes and
// whether its parent paints on erase while it paints.
class CLoggingButtonWidget final : public Orvex::GUI::CWidget
{
public:
    bool Create(Orvex::GUI::IWidget& parent) override
    {
        NC::InitializeAllCommonControls();
        return CreateNativeControl(0, C::kButtonClass, "b", W::WS_CHILD, &parent);
    }
    std::vector<std::int64_t> codes;

protected:
    void OnNativeEvent(Orvex::GUI::INativeEvent& event) override
    {
        const std::int64_t code = NC::ReflectedCommandCode(event);
        // A negative code means the event is no reflected command. Zero must pass, because
        // BN_CLICKED is 0.
        if (code >= 0)
            codes.push_back(code);
        CWidget::OnNativeEvent(event);
    }
};

// A parent widget that logs its paint-on-erase switches.
class CErasingParent final : public Orvex::GUI::CWidget
{
public:
    void SetPaintOnErase(bool paintOnErase) override
    {
        // Logged before the base class acts, and without comparing with the last value, so a
        // repeated switch would show up as an extra entry.
        switches.push_back(paintOnErase);
        CWidget::SetPaintOnErase(paintOnErase);
    }
    std::vector<bool> switches;
};

class NativeControlsTest : public ControlWidgetTest
{
protected:
    // Makes a visible edit control directly under the top window with no widget around it, so what
    // a test reads back was put there by the helper under test alone.
    W::WindowHandle MakeEdit()
    {
        NC::InitializeCommonControls();
        W::WindowCreateInfo info;
        info.className = C::kEditClass;
        info.parent = m_top;
        info.style = W::WS_CHILD | W::WS_VISIBLE;
        info.width = 60;
        info.height = 20;
        return m_system.CreateWindow(info);
    }
    Platform::Raster::FontHandle FontOf(W::WindowHandle control)
    {
        // WM_GETFONT answers with the handle as a plain message result, hence the cast back to a
        // handle.
        return reinterpret_cast<Platform::Raster::FontHandle>(m_system.Send(control, C::WM_GETFONT, 0, 0));
    }
};

TEST_F(NativeControlsTest, FontsReachTheControlAsTheKeptCloneOrTheStockGuiFont)
{
    const W::WindowHandle edit = MakeEdit();
    ASSERT_TRUE(edit);
    Orvex::Graphics::CFont font;
    font.GetDescription().SetFace("DejaVu Sans");
    font.GetDescription().SetSize(-20, 0);

    // A null font selects the stock GUI font, so the control still has a definite font to compare.
    NC::SendFont(edit, nullptr);
    EXPECT_EQ(FontOf(edit), Platform::Raster::GetDefaultGuiFont());

    NC::CControlFont kept;
    EXPECT_EQ(kept.Get(), nullptr);
    kept.SendTo(edit);
    EXPECT_EQ(FontOf(edit), Platform::Raster::GetDefaultGuiFont()) << "no font kept: the stock font";

    // Kept before the control exists, sent when it is created.
    kept.Set(font, W::WindowHandle());
    ASSERT_NE(kept.Get(), nullptr);
    EXPECT_NE(kept.Get(), static_cast<Orvex::Graphics::IFont*>(&font)) << "a clone, not the caller's font";
    kept.SendTo(edit);
    // The control must hold the clone's handle and not the caller's, so it does not depend on how
    // long the caller's font lives.
    const Platform::Raster::FontHandle sent = FontOf(edit);
    EXPECT_EQ(sent, kept.Get()->GetNativeHandle());
    EXPECT_NE(sent, font.GetNativeHandle());

    // Set over a live control: sent at once, replacing the previous clone.
    font.GetDescription().SetSize(-9, 0);
    // The size changed on the caller's font after the first clone, so finding -9 in the kept font
    // proves that Set took a new clone.
    kept.Set(font, edit);
    EXPECT_EQ(FontOf(edit), kept.Get()->GetNativeHandle());
    EXPECT_EQ(kept.Get()->GetDescription().GetSize(), -9);
    m_system.DestroyWindow(edit);
}

TEST_F(NativeControlsTest, TextsCrossAsUtf16AndStyleBitsSwitchOnALiveWindowOnly)
{
    const W::WindowHandle edit = MakeEdit();
    ASSERT_TRUE(edit);
    // The text is five UTF-8 bytes for three characters (two, one and two bytes), so a length of 3
    // shows it was converted and not passed on byte by byte.
    NC::SendText(edit, W::WM_SETTEXT, 0, "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(m_system.Send(edit, W::WM_GETTEXTLENGTH, 0, 0), 3) << "three UTF-16 units";
    EXPECT_EQ(m_system.GetWindowText(edit), "\xC3\xA9t\xC3\xA9");

    EXPECT_TRUE(NC::SetStyleBits(edit, C::ES_READONLY, true));
    EXPECT_NE(m_system.GetStyle(edit) & C::ES_READONLY, 0u);
    EXPECT_TRUE(NC::SetStyleBits(edit, C::ES_READONLY, false));
    EXPECT_EQ(m_system.GetStyle(edit) & C::ES_READONLY, 0u);
    EXPECT_NE(m_system.GetStyle(edit) & W::WS_CHILD, 0u) << "other bits kept";
    m_system.DestroyWindow(edit);
    // The handle is still non-null here but its window is gone; the next line tries the null
    // handle. Both must be refused.
    EXPECT_FALSE(NC::SetStyleBits(edit, C::ES_READONLY, true));
    EXPECT_FALSE(NC::SetStyleBits(W::WindowHandle(), C::ES_READONLY, true));
}

TEST_F(NativeControlsTest, AControlsNotificationComesBackToItsWidgetThroughTheParent)
{
    CLoggingButtonWidget button;
    button.SetSize(C2DSize(40, 20));
    ASSERT_TRUE(button.Create(*m_parent));
    // The click makes the control notify its parent, which hands the command back to the widget.
    // One entry in each log shows that it passed both places exactly once.
    m_system.Send(button.GetNativeHandle(), C::BM_CLICK, 0, 0);
    EXPECT_EQ(button.codes, std::vector<std::int64_t>{C::BN_CLICKED});
    EXPECT_EQ(ParentCommandCodes(), std::vector<std::uint32_t>{C::BN_CLICKED});
}

TEST_F(NativeControlsTest, TheParentPaintsOnEraseOnlyWhileTheBracketLives)
{
    CErasingParent parent;
    parent.SetSize(C2DSize(100, 50));
    ASSERT_TRUE(parent.CreateChild(*m_parent, false, false, 0));
    CLoggingButtonWidget child;
    child.SetPosition(C2DPoint(2, 2));
    child.SetSize(C2DSize(20, 10));
    ASSERT_TRUE(child.Create(parent));
    {
        // The bracket works through its lifetime: construction switches the parent on and leaving
        // this block switches it off again, so the braces are part of the test.
        NC::CParentBackgroundPaint bracket(child);
        EXPECT_EQ(parent.switches, std::vector<bool>{true});
    }
    EXPECT_EQ(parent.switches, (std::vector<bool>{true, false}));

    // Without a parent widget nothing is switched, and nothing breaks.
    CLoggingButtonWidget orphan;
    // The orphan was never created and has no parent. There is nothing to compare: the test passes
    // if the bracket can be built and destroyed.
    NC::CParentBackgroundPaint none(orphan);
}

} // namespace
} // namespace OrvexTest
