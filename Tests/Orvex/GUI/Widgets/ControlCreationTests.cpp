/*
 * Runs the same creation checks over a table of control kinds: push button, check box, edit box
 * and drop-down list. Each row holds the expected class, styles, default size and font behaviour,
 * and a factory that builds a fresh widget which records its messages. The table-driven tests
 * build a widget from each row, create it under the fixture's parent and compare the native
 * control with the row. The last test instead creates one button twice and checks that its text
 * and font carry over.
 */
#include "ControlWidgetFixture.h"
#include "RecordingControlWidget.h"

#include "Orvex/DataModel/CCaptureText.h"
#include "Orvex/GUI/Widgets/CButton.h"
#include "Orvex/GUI/Widgets/CCheckBoxBase.h"
#include "Orvex/GUI/Widgets/CDropDownList.h"
#include "Orvex/GUI/Widgets/CTextEditBoxBase.h"
#include "Orvex/GUI/Widgets/IButtonEventsHandler.h"
#include "Orvex/Graphics/CFont.h"
#include "Platform/Raster/Fonts.h"
#include "Platform/Windowing/Controls/CommonControls.h"
#include "Platform/Windowing/WindowStyles.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>

namespace OrvexTest
{
namespace
{

namespace W = Platform::Windowing;
namespace C = Platform::Windowing::Controls;
using namespace Orvex::GUI::Widgets;

// Returns no events handler, which is enough here because these tests create, show and hide the
// box but never click it.
class CPlainCheckBox : public CCheckBoxBase
{
public:
    Orvex::GUI::IButtonEventsHandler* GetEventsHandler() override { return nullptr; }
};

// One kind of control widget as the creation table sees it.
struct Kind
{
    const char* name;
    const char* className;
    // Compared for equality once WS_VISIBLE is masked off, so an unexpected extra style fails as
    // well as a lacking one.
    std::uint32_t style;
    // Only the WS_EX_CLIENTEDGE bit is compared, so a row holds either that bit or 0.
    std::uint32_t exStyle;
    Orvex::Core::C2DSize defaultSize;
    // False for the check box, whose factory ignores the font it is given; the font test then
    // expects the stock font.
    bool keepsFont;
    // Makes the widget; `font`, when given, is set before creation.
    std::function<std::unique_ptr<Orvex::GUI::CWidget>(const Orvex::Graphics::IFont* font)> make;
};

// Builds the recording form of Widget, forwarding the further arguments to its constructor, and
// returns it as a plain CWidget so that all kinds fit one table.
template <typename Widget, typename... Args>
std::unique_ptr<Orvex::GUI::CWidget> MakeRecording(const Orvex::Graphics::IFont* font, Args&&... args)
{
    auto widget = std::make_unique<TRecordingControlWidget<Widget>>(std::forward<Args>(args)...);
    // Decided at compile time, so SetFont is not even compiled for check box types and they need
    // not have it.
    if constexpr (!std::is_base_of_v<CCheckBoxBase, Widget>)
    {
        if (font != nullptr)
            widget->SetFont(*font);
    }
    return widget;
}

// The factories return a plain CWidget, hence the cast to get at the record. A widget without one
// gives an empty list, which the caller's size check turns into a failure.
std::vector<RecordedMessage> FontMessages(Orvex::GUI::CWidget& widget)
{
    const auto* record = dynamic_cast<const CMessageRecord*>(&widget);
    return record != nullptr ? record->Received(C::WM_SETFONT) : std::vector<RecordedMessage>{};
}

class ControlCreationTest : public ControlWidgetTest
{
protected:
    // Built anew on each call because the edit box row captures this to reach m_text, so the rows
    // must not outlive the fixture.
    std::vector<Kind> Kinds()
    {
        return {
            {"push button", C::kButtonClass, W::WS_CHILD | W::WS_TABSTOP, 0, {75, 23}, true,
             [](const Orvex::Graphics::IFont* font) { return MakeRecording<CButton>(font); }},
            {"check box", C::kButtonClass, W::WS_CHILD | W::WS_TABSTOP | C::BS_AUTOCHECKBOX, 0, {13, 13}, false,
             [](const Orvex::Graphics::IFont*) { return MakeRecording<CPlainCheckBox>(nullptr); }},
            {"edit box", C::kEditClass, W::WS_CHILD | W::WS_TABSTOP | C::ES_AUTOHSCROLL, W::WS_EX_CLIENTEDGE,
             {75, 23}, true,
             [this](const Orvex::Graphics::IFont* font) {
                 return MakeRecording<CTextEditBoxBase>(font, m_text);
             }},
            // Made with WS_VSCROLL, which the combo box keeps for its dropped
            // list rather than its field.
            {"drop-down list", C::kComboBoxClass, W::WS_CHILD | W::WS_TABSTOP | C::CBS_DROPDOWNLIST,
             W::WS_EX_CLIENTEDGE, {75, 23}, true,
             [](const Orvex::Graphics::IFont* font) { return MakeRecording<CDropDownList>(font); }},
        };
    }

    // The text the edit box is constructed with. As a fixture member it outlives the widgets made
    // inside a test body.
    Orvex::DataModel::CCaptureText m_text{"text"};
};

TEST_F(ControlCreationTest, EachWidgetMakesItsControlWithItsClassStylesAndDefaultSize)
{
    for (const Kind& kind : Kinds())
    {
        const std::unique_ptr<Orvex::GUI::CWidget> widget = kind.make(nullptr);
        // Read before Create and without any SetSize, so this is the widget's own default.
        EXPECT_EQ(widget->GetSize(), kind.defaultSize) << kind.name;
        ASSERT_TRUE(widget->Create(*m_parent)) << kind.name;
        const W::WindowHandle control = widget->GetNativeHandle();
        EXPECT_EQ(m_system.ClassName(control), kind.className) << kind.name;
        // Visibility is left out of the comparison and checked on its own next, so the table need
        // not list it.
        EXPECT_EQ(m_system.GetStyle(control) & ~W::WS_VISIBLE, kind.style) << kind.name;
        EXPECT_NE(m_system.GetStyle(control) & W::WS_VISIBLE, 0u) << kind.name;
        EXPECT_EQ(m_system.GetExStyle(control) & W::WS_EX_CLIENTEDGE, kind.exStyle) << kind.name;
        EXPECT_EQ(m_system.Parent(control), m_top) << kind.name;
    }
}

TEST_F(ControlCreationTest, AFontSetBeforeCreateIsTheOneSentElseTheStockGuiFont)
{
    Orvex::Graphics::CFont font;
    font.GetDescription().SetFace("DejaVu Sans");
    font.GetDescription().SetSize(-17, 0);
    // Cast to the wParam type so that it can be compared directly with what WM_SETFONT carried.
    const auto stock = reinterpret_cast<W::WParam>(Platform::Raster::GetDefaultGuiFont());
    for (const Kind& kind : Kinds())
    {
        for (const bool withFont : {false, true})
        {
            const std::unique_ptr<Orvex::GUI::CWidget> widget = kind.make(withFont ? &font : nullptr);
            ASSERT_TRUE(widget->Create(*m_parent)) << kind.name;
            const std::vector<RecordedMessage> sent = FontMessages(*widget);
            // Exactly one message: sending the stock font first and the chosen one after it would
            // fail here.
            ASSERT_EQ(sent.size(), 1u) << kind.name << (withFont ? " with a font" : "");
            EXPECT_EQ(sent[0].lParam, 0) << "no redraw";
            const auto inUse = static_cast<W::WParam>(m_system.Send(widget->GetNativeHandle(), C::WM_GETFONT, 0, 0));
            EXPECT_EQ(inUse, sent[0].wParam) << kind.name;
            if (withFont && kind.keepsFont)
            {
                EXPECT_NE(sent[0].wParam, stock) << kind.name;
                // A handle other than the stock one does not yet show which font it is. Reading
                // its description back and finding the height of -17 set above ties it to the font
                // given.
                Platform::Raster::LogFont used;
                ASSERT_TRUE(Platform::Raster::GetFontLogFont(reinterpret_cast<Platform::Raster::FontHandle>(inUse),
                                                             used));
                EXPECT_EQ(used.height, -17) << kind.name;
            }
            else
            {
                // Reached by every kind when no font is given, and by the check box also when one
                // is: five of the eight runs.
                EXPECT_EQ(sent[0].wParam, stock) << kind.name << (withFont ? ": the check box keeps no font" : "");
            }
        }
    }
}

TEST_F(ControlCreationTest, AWidgetHiddenAtCreateMakesAnInvisibleControl)
{
    for (const Kind& kind : Kinds())
    {
        const std::unique_ptr<Orvex::GUI::CWidget> widget = kind.make(nullptr);
        // No control exists yet, so the widget has to remember this until Create. The later
        // Show(true) acts on the live control.
        widget->Show(false);
        ASSERT_TRUE(widget->Create(*m_parent)) << kind.name;
        EXPECT_EQ(m_system.GetStyle(widget->GetNativeHandle()) & W::WS_VISIBLE, 0u) << kind.name;
        widget->Show(true);
        EXPECT_NE(m_system.GetStyle(widget->GetNativeHandle()) & W::WS_VISIBLE, 0u) << kind.name;
    }
}

TEST_F(ControlCreationTest, CreatingAgainReplacesTheControlAndRepeatsTheStoredState)
{
    Orvex::Graphics::CFont font;
    font.GetDescription().SetSize(-15, 0);
    CButton button;
    button.SetText("Go");
    button.SetFont(font);
    ASSERT_TRUE(button.Create(*m_parent));
    // Kept because GetNativeHandle gives the new control after the second Create, and the old
    // window must be shown to be gone.
    const W::WindowHandle first = button.GetNativeHandle();
    ASSERT_TRUE(button.Create(*m_parent));
    EXPECT_FALSE(m_system.IsWindow(first));
    // Neither text nor font is set again after the second Create, so both must come from what the
    // widget stored.
    EXPECT_EQ(m_system.GetWindowText(button.GetNativeHandle()), "Go");
    Platform::Raster::LogFont used;
    ASSERT_TRUE(Platform::Raster::GetFontLogFont(
        reinterpret_cast<Platform::Raster::FontHandle>(m_system.Send(button.GetNativeHandle(), C::WM_GETFONT, 0, 0)),
        used));
    EXPECT_EQ(used.height, -15);
}

} // namespace
} // namespace OrvexTest
