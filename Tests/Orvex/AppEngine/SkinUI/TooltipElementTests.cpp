/*
 * Checks how tooltip elements of a skin become native tooltips and areas, which style they get,
 * and how shown texts follow the model. Skins are loaded from short markup fragments; the first
 * tests look at the tooltip objects alone, while the later ones create a host window and open the
 * skin so that native controls exist. To see the texts a control receives, one test puts a logging
 * window procedure in front of the control's own and moves the pointer over a widget.
 */
#include "SkinUITestSupport.h"

#include "Orvex/DataModel/GUIWidgets/CGUIStringViewer.h"
#include "Orvex/DataModel/StringCaptureKind.h"
#include "Orvex/GUI/Widgets/CTooltipBase.h"
#include "Orvex/Runtime/AppEngine/IConstAppObjectsDictionary.h"
#include "Orvex/System/CWideStringConverter.h"
#include "Platform/Windowing/Controls/CommonControls.h"
#include "Platform/Windowing/WindowSystem.h"

#include <string>
#include <vector>

namespace SkinUITest
{
namespace
{

namespace W = Platform::Windowing;
namespace C = Platform::Windowing::Controls;
using Orvex::GUI::Widgets::CTooltipBase;

// Wraps a fragment in a SKIN element, loads it and finds the results again: tooltips among the
// skin UI's windows, model objects by their id.
struct CTooltipSkinFixture : CSkinUIFixture
{
    bool Load(const std::string& content) { return factory.LoadSkinText(("<SKIN>" + content + "</SKIN>").c_str()); }
    // The tooltips the skin made, in order.
    std::vector<CTooltipBase*> Tooltips() const
    {
        std::vector<CTooltipBase*> tooltips;
        for (const auto& window : host.skinUI->windows)
            if (auto* tooltip = dynamic_cast<CTooltipBase*>(window.get()))
                tooltips.push_back(tooltip);
        return tooltips;
    }
    std::vector<std::size_t> AreaCounts() const
    {
        std::vector<std::size_t> counts;
        for (CTooltipBase* tooltip : Tooltips())
            counts.push_back(tooltip->GetAreaCount());
        return counts;
    }
    // Gives null when the model's dictionary does not offer the lookup interface.
    template <typename T>
    T* Find(const char* id)
    {
        auto* dictionary = dynamic_cast<Orvex::AppEngine::IConstAppObjectsDictionary*>(&host.model.GetObjectsDictionary());
        return dictionary != nullptr ? dictionary->template GetObject<T>(id, false) : nullptr;
    }
};

// Before the skin opens: how many native tooltips, and the areas each got
// from later tooltip elements of its level.
TEST(SkinUITooltips, OneTooltipPerWidgetLevelUnlessToldOtherwise)
{
    // Each entry in areas is one native tooltip, and its number counts the elements that joined it
    // later. The element that creates a tooltip is not counted, so "a" followed by "b" gives {1}.
    // After an unshared "b", the next element joins that newer tooltip and not the first, hence
    // {0, 1}.
    const struct
    {
        const char* content;
        std::vector<std::size_t> areas;
    } cases[] = {
        {R"(<WIDGET><TOOLTIP text="a"/></WIDGET>)", {0}},
        {R"(<WIDGET><TOOLTIP text="a"/><TOOLTIP text="b"/></WIDGET>)", {1}},
        {R"(<WIDGET><TOOLTIP text="a"/><TOOLTIP text="b" shared="false"/></WIDGET>)", {0, 0}},
        {R"(<WIDGET><TOOLTIP text="a"/><TOOLTIP text="b" shared="0"/><TOOLTIP text="c"/></WIDGET>)", {0, 1}},
        // An inner widget's tip is an area of the outer one's tooltip.
        {R"(<WIDGET><TOOLTIP text="outer"/><WIDGET><TOOLTIP text="inner"/></WIDGET></WIDGET>)", {1}},
        {R"(<WIDGET><TOOLTIP text="outer"/><WIDGET><PARAM_TOOLTIP/></WIDGET></WIDGET>)", {1}},
        // A window's levels start without one.
        {R"(<WIDGET><TOOLTIP text="outer"/><WINDOW><TOOLTIP text="in"/></WINDOW></WIDGET>)", {0, 0}},
        {R"(<WIDGET><TOOLTIP text="a"/></WIDGET><WIDGET><TOOLTIP text="b"/></WIDGET>)", {0, 0}},
    };
    for (const auto& test : cases)
    {
        CTooltipSkinFixture f;
        f.Load(test.content);
        EXPECT_EQ(f.AreaCounts(), test.areas) << test.content << ::testing::PrintToString(f.Messages());
        // The levels opened while loading must all be closed again, nested widgets and windows
        // included.
        EXPECT_EQ(f.Handler().GetWidgetLevelDepth(), 0u) << test.content;
    }
}

// A skin whose host window exists, so that the tooltips are made.
struct CShownTooltipFixture : CTooltipSkinFixture
{
    CShownTooltipFixture()
    {
        // The window has to exist before the adapter can be created in it, and the adapter is
        // created only if it has no native handle yet.
        EXPECT_TRUE(host.window.Create({}));
        if (!host.adapter->HasNativeHandle())
        {
            EXPECT_TRUE(host.adapter->CreateInWindow(host.window));
        }
    }
    // The tooltips let go of their areas' widgets before those go, and of
    // their texts after the skin has cut them from the model.
    ~CShownTooltipFixture()
    {
        // This body runs before the base fixture's members are destroyed, so the host and its
        // model are still alive for both steps. Clearing the windows first would reverse the order
        // described above.
        host.skinUI->Disconnect();
        host.skinUI->windows.clear();
    }
    // Native tooltips are expected only after this call; the tests that check for a native handle
    // load the skin, then open it.
    void Open()
    {
        host.openList.SetOpen(true);
        host.openList.Execute();
    }
};

// The spelling is matched exactly, so "Balloon" and an empty style give an ordinary tip. Each skin
// holds one tooltip in a widget and one in a window, which is why two are expected and both are
// checked.
TEST(SkinUITooltips, OnlyTheExactBalloonSpellingGivesABalloon)
{
    const struct
    {
        const char* style;
        bool balloon;
    } cases[] = {{"balloon", true}, {"Balloon", false}, {"plain", false}, {"", false}};
    for (const auto& test : cases)
    {
        CShownTooltipFixture f;
        ASSERT_TRUE(f.Load(std::string(R"(<WIDGET width="20" height="20"><TOOLTIP text="t" tip_style=")") +
                           test.style + R"("/></WIDGET><WINDOW><TOOLTIP tip_style=")" + test.style + R"("/></WINDOW>)"))
            << test.style;
        f.Open();
        const std::vector<CTooltipBase*> tooltips = f.Tooltips();
        ASSERT_EQ(tooltips.size(), 2u) << test.style;
        for (CTooltipBase* tooltip : tooltips)
        {
            ASSERT_TRUE(tooltip->HasNativeHandle()) << test.style;
            // Read from the native control itself, so the test covers the style the window really
            // has and not just the parsed attribute.
            const std::uint32_t style = W::WindowSystem::Instance().GetStyle(tooltip->GetNativeHandle());
            EXPECT_EQ((style & C::TTS_BALLOON) != 0, test.balloon) << test.style;
        }
    }
}

// The texts the tooltip control of the skin is given from now on.
std::vector<std::string> g_tipTexts;
// The control's own procedure, to which the logging one forwards. It is stored when the procedures
// are swapped and put back at the end of a case.
W::WindowProcedure g_tooltipProcedure = nullptr;

// Records the text of each update message and then passes every message on, so the control behaves
// as usual. The text is converted into a string of its own at once, because the structure behind
// lParam belongs to the sender.
W::LResult LoggingTooltipProcedure(W::WindowHandle window, W::MessageId id, W::WParam wParam, W::LParam lParam)
{
    if (id == C::TTM_UPDATETIPTEXTW)
        g_tipTexts.push_back(Orvex::System::CWideStringConverter().ToUTF8(
            reinterpret_cast<const C::TOOLINFOW*>(lParam)->lpszText));
    return g_tooltipProcedure(window, id, wParam, lParam);
}

// The pointer rests on the skin's first widget, whose tip then takes the
// area's text; the element's text source changes afterwards.
TEST(SkinUITooltips, ATipFollowsItsStringOrItsParameterInItsValueFormat)
{
    // The parameter goes from 2 to 7.25. Its own text form has one decimal, "2.0" and then "7.2";
    // the format ".3" gives "7.250" and ".0" gives "7". Text around {value} is kept, and a fixed
    // text must not change at all.
    const struct
    {
        const char* tip;
        const char* shown;
        const char* changed;
    } cases[] = {
        {R"(<TOOLTIP string_id="s"/>)", "one", "two"},
        // The parameter's own text form unless the content says otherwise.
        {R"(<PARAM_TOOLTIP param_id="p"/>)", "2.0", "7.2"},
        {R"(<PARAM_TOOLTIP param_id="p" content="{value}" value_format=".3"/>)", "2.000", "7.250"},
        {R"(<PARAM_TOOLTIP param_id="p" content="at {value}" value_format=".0"/>)", "at 2", "at 7"},
        {R"(<TOOLTIP text="fixed"/>)", "fixed", "fixed"},
    };
    W::WindowSystem& system = W::WindowSystem::Instance();
    for (const auto& test : cases)
    {
        CShownTooltipFixture f;
        ASSERT_TRUE(f.Load(std::string(R"(<STRING id="s" default="one"/><PARAM id="p" min="0" max="10" default="2"/>
            <REQUIRED_OBJECTS object_ids="s;p"/><WIDGET width="40" height="40">)") + test.tip + "</WIDGET>"))
            << test.tip << ::testing::PrintToString(f.Messages());
        f.Open();
        const std::vector<CTooltipBase*> tooltips = f.Tooltips();
        ASSERT_EQ(tooltips.size(), 1u) << test.tip;
        ASSERT_TRUE(tooltips[0]->HasNativeHandle()) << test.tip;
        // Possible only after opening, when the native handle exists. The list is cleared next so
        // that texts from an earlier case cannot satisfy this one.
        g_tooltipProcedure = system.SetProcedure(tooltips[0]->GetNativeHandle(), &LoggingTooltipProcedure);
        g_tipTexts.clear();
        W::Point point{5, 5};
        // The point (5, 5) lies inside the 40 by 40 widget in client coordinates, while the
        // pointer move takes screen coordinates.
        ASSERT_TRUE(system.ClientToScreen(f.host.adapter->GetNativeHandle(), point));
        ASSERT_TRUE(system.InputPointerMove(point, 0));
        W::Message message;
        // The pointer move may leave messages waiting, so the queue is emptied before the tip's
        // text is checked.
        while (system.Peek(message, W::PeekMode::Remove))
            system.Dispatch(message);
        EXPECT_EQ(g_tipTexts.empty() ? "(none)" : g_tipTexts.back(), test.shown) << test.tip;
        // Both sources change in every case, whichever the tip uses, so the fixed text is also
        // shown to depend on neither.
        f.Find<Orvex::DataModel::ICaptureString>("s")->SetValue("two");
        f.Find<Orvex::DataModel::ICaptureParam>("p")->SetValue(7.25);
        // No messages are dispatched between the change and this check, so the new text has to
        // reach the control within SetValue itself.
        EXPECT_EQ(g_tipTexts.empty() ? "(none)" : g_tipTexts.back(), test.changed) << test.tip;
        // Put back before the fixture destroys the tooltip, so its last messages no longer pass
        // through the logging procedure.
        system.SetProcedure(tooltips[0]->GetNativeHandle(), g_tooltipProcedure);
    }
}

TEST(SkinUIText, AStringTextFollowsItsString)
{
    CTooltipSkinFixture f;
    ASSERT_TRUE(f.Load(R"(<STRING id="s" default="Hello"/><TEXT string_id="s"/>)"));
    auto* string = f.Find<Orvex::DataModel::ICaptureString>("s");
    ASSERT_NE(string, nullptr);
    ASSERT_EQ(f.host.skinUI->lightWidgets.size(), 1U);
    auto* viewer =
        dynamic_cast<Orvex::DataModel::GUIWidgets::CGUIStringViewer*>(f.host.skinUI->lightWidgets[0].get());
    ASSERT_NE(viewer, nullptr);
    // The empty value in the middle must be shown as empty and not skipped, and "Again" shows that
    // the viewer still follows the string afterwards.
    for (const char* value : {"World", "", "Again"})
    {
        string->SetValue(value);
        EXPECT_STREQ(viewer->GetViewer().GetValue(), value);
    }
}

} // namespace
} // namespace SkinUITest
