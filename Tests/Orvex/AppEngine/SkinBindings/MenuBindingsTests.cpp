/*
 * Exercises popup menus built from skin elements, first as data and then as open menus. The
 * MenuBindings tests load a document, read the native menu back through Entries and SubMenuAt, and
 * change parameters to see the check marks follow. The PopupMenuShow tests create a host window,
 * add it to the popup and open the menu. The loop runs inside the call that shows the menu, so
 * keys cannot be typed after that call; the host's window procedure calls g_onMenuLoop when the
 * loop starts, and the callback types them. Message boxes collected by the headless sink show
 * which action ran.
 */
#include "Orvex/AppEngine/SkinBindings/CPopupMenuWidget.h"

#include "Orvex/DataModel/Objects/IConstAction.h"
#include "Orvex/DataModel/Objects/IConstActionInfo.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/GUI/CPopupMenu.h"
#include "Orvex/GUI/CWidgetAdapter.h"
#include "Platform/Windowing/HeadlessMessageBoxSink.h"
#include "Platform/Windowing/IWindowBackend.h"
#include "Platform/Windowing/InputEvents.h"
#include "Platform/Windowing/Menus/Menus.h"
#include "Platform/Windowing/VirtualKeys.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"
#include "MenuElementsHandler.h"
#include "SkinBindingsTestSupport.h"
#include "Support/FontconfigLeakHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <functional>
#include <string>
#include <vector>

namespace
{

namespace W = Platform::Windowing;
using Orvex::AppEngine::CPopupMenuWidget;
using CMenuItemConnect = Orvex::AppEngine::CSkinUIElementsHandlerBase::CMenuItemConnect;

constexpr const char* kMenuHostClass = "HalvaneMenuBindingsHost";

// Runs once per menu loop that opens over the host window.
std::function<void()> g_onMenuLoop;

// Calls the hook when the menu loop starts and then passes each message, that one included, to the
// default procedure. The hook is tested first because calling an empty std::function throws.
W::LResult MenuHostProcedure(W::WindowHandle window, W::MessageId id, W::WParam wParam, W::LParam lParam)
{
    if (id == W::WM_ENTERMENULOOP && g_onMenuLoop)
        g_onMenuLoop();
    return W::WindowSystem::DefaultProcedure(window, id, wParam, lParam);
}

// Sends each key as a press followed by its release, in list order, so two keys make four input
// events.
void TypeKeys(std::initializer_list<W::VirtualKey> keys)
{
    for (const W::VirtualKey key : keys)
        for (const bool down : {true, false})
        {
            W::KeyInput input;
            input.key = key;
            input.down = down;
            W::WindowSystem::Instance().InputKey(input);
        }
}

using SkinBindingsTest::CMenuElementsHandler;
using CMenuFixture = SkinBindingsTest::TBindingsFixture<CMenuElementsHandler>;

// Holds the parts of a native menu item that the tests compare. The equality and stream operators
// let gtest compare whole vectors and print the entries when they differ.
struct MenuEntry
{
    std::string text;
    bool separator;
    bool checked;
    bool operator==(const MenuEntry& other) const
    {
        return text == other.text && separator == other.separator && checked == other.checked;
    }
};

std::ostream& operator<<(std::ostream& stream, const MenuEntry& entry)
{
    return stream << "{" << entry.text << (entry.separator ? ", separator" : "") << (entry.checked ? ", checked" : "")
                  << "}";
}

std::vector<MenuEntry> Entries(W::MenuHandle menu)
{
    std::vector<MenuEntry> entries;
    for (int i = 0; i < W::GetMenuItemCount(menu); ++i)
    {
        W::MenuItemInfo info;
        // Not fatal, since gtest's ASSERT macros cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(W::GetMenuItemInfo(menu, i, info));
        // Type and state can each carry several flags, so single bits are masked out instead of
        // comparing the whole value.
        entries.push_back({W::MenuDisplayText(info.text), (info.type & W::MFT_SEPARATOR) != 0,
                           (info.state & W::MFS_CHECKED) != 0});
    }
    return entries;
}

std::vector<MenuEntry> Entries(CPopupMenuWidget& popup)
{
    return Entries(popup.GetMenu().GetNativeHandle());
}

// The menu the entry at the position opens; null when it opens none.
W::MenuHandle SubMenuAt(W::MenuHandle menu, int position)
{
    W::MenuItemInfo info;
    EXPECT_TRUE(W::GetMenuItemInfo(menu, position, info));
    return info.subMenu;
}

TEST(MenuBindings, EntriesComeInDocumentOrderWithMarksFollowingTheirParameters)
{
    CMenuFixture f;
    ASSERT_TRUE(f.handler.Load("Menus.xml"));
    ASSERT_NE(f.handler.popup, nullptr);
    EXPECT_EQ(Entries(*f.handler.popup), (std::vector<MenuEntry>{{"First", false, true},
                                                                  {"", true, false},
                                                                  {"Say hello", false, false},
                                                                  {"Last", false, false}}));
    auto* on = f.Find<Orvex::DataModel::ICaptureParam>("on");
    auto* level = f.Find<Orvex::DataModel::ICaptureParam>("level");
    ASSERT_NE(on, nullptr);
    ASSERT_NE(level, nullptr);
    // The parameter "on" drives the mark of the first entry and "level" that of the action entry.
    // In the row {0, 0.5} the first is unmarked and the second marked, because 0.5 is not zero.
    // Each row flips both marks from the state before it, so a mark that stops following fails in
    // the next row.
    const struct
    {
        double on;
        double level;
        bool firstChecked;
        bool actionChecked;
    } rows[] = {{0, 0.5, false, true}, {1, 0, true, false}, {0, 10, false, true}, {1, 0, true, false}};
    for (const auto& row : rows)
    {
        on->SetValue(row.on);
        level->SetValue(row.level);
        const std::vector<MenuEntry> entries = Entries(*f.handler.popup);
        EXPECT_EQ(entries[0].checked, row.firstChecked) << row.on;
        // The action entry is at index 2 because the separator takes position 1.
        EXPECT_EQ(entries[2].checked, row.actionChecked) << row.level;
    }
}

TEST(MenuBindings, AMissingActionGivesAnEntryThatSaysSoAndAFailedLink)
{
    CMenuFixture f;
    // Loading reports failure, yet the popup exists afterwards and holds an entry that stands in
    // for the missing action.
    EXPECT_FALSE(f.handler.Load("MenusMissingAction.xml"));
    ASSERT_NE(f.handler.popup, nullptr);
    EXPECT_EQ(Entries(*f.handler.popup), (std::vector<MenuEntry>{{"Action Not Found", false, false}}));
    const std::vector<std::string> errors = f.Errors();
    // Searches for the complete text with its prefix, so other errors may be logged beside it.
    EXPECT_NE(std::find(errors.begin(), errors.end(), "E: Cannot instantiate a menu item outside of a menu"),
              errors.end());
}

TEST(MenuBindings, ItemsInsideAnItemBecomeASubMenuTitledWithItsName)
{
    CMenuFixture f;
    ASSERT_TRUE(f.handler.Load("MenusNested.xml"));
    ASSERT_NE(f.handler.popup, nullptr);
    const W::MenuHandle top = f.handler.popup->GetMenu().GetNativeHandle();
    EXPECT_EQ(Entries(top), (std::vector<MenuEntry>{{"Top", false, false},
                                                     {"More", false, false},
                                                     {"Bottom", false, false}}));
    // An entry that opens nothing has an empty sub-menu handle, which is how it differs from
    // "More" at position 1.
    EXPECT_FALSE(SubMenuAt(top, 0));
    const W::MenuHandle more = SubMenuAt(top, 1);
    ASSERT_TRUE(more);
    EXPECT_EQ(Entries(more), (std::vector<MenuEntry>{{"Inner", false, true}, {"", true, false}, {"Deeper", false, false}}));
    const W::MenuHandle deeper = SubMenuAt(more, 2);
    ASSERT_TRUE(deeper);
    EXPECT_EQ(Entries(deeper), (std::vector<MenuEntry>{{"Say hello", false, false}}));

    // The check mark inside the sub-menu follows its parameter too.
    auto* on = f.Find<Orvex::DataModel::ICaptureParam>("on");
    ASSERT_NE(on, nullptr);
    for (const double value : {0.0, 1.0, 0.0})
    {
        on->SetValue(value);
        // Reads through the handle taken before the change, so the mark has to appear in the
        // existing sub-menu and not in a rebuilt one.
        EXPECT_EQ(Entries(more)[0].checked, value != 0.0) << value;
    }
}

// A value the test writes directly, NaN included (model parameters clamp).
struct CRawValue
{
    double value = 0.0;
    double Get() const { return value; }
    // Assigning value raises no event, so a test has to notify this one after each write.
    Orvex::Core::CEventProvider changed;
};

TEST(MenuBindings, ACheckListenerMarksWhileItsValueIsNotZeroAndNaNUnmarks)
{
    CRawValue raw;
    raw.value = 1.0;
    // The wrapper reads raw through the pointer and member function it is given, so raw is
    // declared first and outlives it.
    std::unique_ptr<Orvex::DataModel::IConstCaptureParam> param(
        Orvex::AppEngine::CSkinUIElementsHandlerBase::MakeValueWrapper(
            &raw, &CRawValue::Get, &raw.changed, nullptr, Orvex::DataModel::Objects::CParamInfo()));
    Orvex::GUI::CPopupMenu menu;
    // An entry in front gives the tested one an index other than 0, so a listener that marked the
    // wrong position would show up in the last check.
    menu.AddItem("before", "");
    const int index = menu.AddItem("marked", "");
    const auto checked = [&] { return Entries(menu.GetNativeHandle()).at(static_cast<std::size_t>(index)).checked; };
    CMenuItemConnect::CMenuItemCheckListener listener(param.get(), &menu, index);
    EXPECT_TRUE(checked()) << "marked at once";
    // The expected marks are off, on, off, on, off, off. A negative value counts as set, and NaN
    // is tried once after a marked state and once after an unmarked one.
    for (const double value : {0.0, 0.5, std::nan(""), -1.0, 0.0, std::nan("")})
    {
        raw.value = value;
        raw.changed.Notify();
        // The self-comparison is false only for NaN; without it NaN would count as not zero and a
        // mark would be expected.
        EXPECT_EQ(checked(), value == value && value != 0.0) << value;
    }
    // The loop ended on NaN with the entry unmarked, so a listener still connected would mark it
    // now and fail the check.
    raw.value = 1.0;
    listener.Disconnect();
    raw.changed.Notify();
    EXPECT_FALSE(checked()) << "a disconnected listener changes nothing";
    EXPECT_FALSE(Entries(menu.GetNativeHandle())[0].checked);
}

using SkinBindingsTest::CMenuCaptureCount;

class PopupMenuShow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_system.RegisterWindowClass(W::WindowClass{kMenuHostClass, &MenuHostProcedure});
        W::WindowCreateInfo info;
        info.className = kMenuHostClass;
        info.style = W::WS_VISIBLE;
        info.x = 50;
        info.y = 50;
        info.width = 200;
        info.height = 200;
        m_host = m_system.CreateWindow(info);
        m_system.SetFocus(m_host);
        W::IWindowBackend* backend = m_system.Backend();
        ASSERT_NE(backend, nullptr);
        boxes = dynamic_cast<W::HeadlessMessageBoxSink*>(&backend->MessageBoxes());
        ASSERT_NE(boxes, nullptr);
        boxes->Clear();
    }

    void TearDown() override
    {
        // The hook refers to locals of the finished test, so it is cleared before the window calls
        // below can send the host any message.
        g_onMenuLoop = nullptr;
        // Still null if SetUp stopped early, as TearDown runs in that case too.
        if (boxes != nullptr)
            boxes->Clear();
        m_system.SetFocus({});
        if (m_system.IsWindow(m_host))
            m_system.DestroyWindow(m_host);
        // Comes last, once the window of this class is gone.
        m_system.UnregisterWindowClass(kMenuHostClass);
    }

    // The popup takes a widget as its child while the tests create a bare window; the adapter of
    // that window serves as the widget.
    Orvex::GUI::IWidget& Host() { return *dynamic_cast<Orvex::GUI::IWidget*>(Orvex::GUI::GetWidgetAdapter(m_host)); }

    W::WindowSystem& m_system = W::WindowSystem::Instance();
    W::WindowHandle m_host;
    W::HeadlessMessageBoxSink* boxes = nullptr;
};

TEST_F(PopupMenuShow, TheChosenEntryRunsItsActionWithinOneCapture)
{
    CMenuFixture f;
    ASSERT_TRUE(f.handler.Load("Menus.xml"));
    CPopupMenuWidget& popup = *f.handler.popup;
    ASSERT_TRUE(popup.AddChildWidget(Host()));
    // Filled once per loop, so comparing it with a single true also checks that exactly one menu
    // loop ran.
    std::vector<bool> capturedInLoop;
    g_onMenuLoop = [&] {
        capturedInLoop.push_back(popup.GetCapture().IsCaptured());
        // Past the separator to the action entry.
        TypeKeys({W::VK_DOWN, W::VK_DOWN, W::VK_RETURN});
    };
    popup.Show();
    EXPECT_EQ(capturedInLoop, std::vector<bool>{true});
    EXPECT_FALSE(popup.GetCapture().IsCaptured());
    ASSERT_EQ(boxes->ShownCount(), 1u);
    EXPECT_EQ(boxes->Shown()[0].text, "chosen");
}

TEST_F(PopupMenuShow, WithoutAHostTheCaptureBeginsAndEndsAndNothingShows)
{
    CMenuFixture f;
    ASSERT_TRUE(f.handler.Load("Menus.xml"));
    Orvex::Core::CCapture& capture = f.handler.popup->GetCapture();
    CMenuCaptureCount begins;
    CMenuCaptureCount ends;
    capture.GetBeginCaptureEvent().Connect(&begins);
    capture.GetEndCaptureEvent().Connect(&ends);
    int loops = 0;
    g_onMenuLoop = [&] { ++loops; };
    f.handler.popup->Show();
    // The counters are declared after the fixture and destroyed before it, so they are
    // disconnected while the capture and they both exist.
    capture.GetBeginCaptureEvent().DisconnectAll(&begins);
    capture.GetEndCaptureEvent().DisconnectAll(&ends);
    EXPECT_EQ(loops, 0);
    // Begin and end come as a pair even when no menu opens, so a listener is not left with a
    // capture that never finishes.
    EXPECT_EQ(begins.count, 1);
    EXPECT_EQ(ends.count, 1);
}

TEST_F(PopupMenuShow, ASkinUnloadedWhileTheMenuIsOpenLeavesTheHolderAlone)
{
    // Held by pointer so that the hook can destroy the whole skin while Show is still running.
    auto f = std::make_unique<CMenuFixture>();
    ASSERT_TRUE(f->handler.Load("Menus.xml"));
    CPopupMenuWidget& popup = *f->handler.popup;
    ASSERT_TRUE(popup.AddChildWidget(Host()));
    g_onMenuLoop = [&] {
        // The popup belongs to the model inside the fixture, so its reference must not be used
        // after this; the test looks only at f from here on.
        f.reset();
        // The menu loop goes on after the skin is gone, and Escape ends it so that Show can
        // return.
        TypeKeys({W::VK_ESCAPE});
    };
    popup.Show();
    // Also proves that the hook ran, since f would still be set if no menu loop had started.
    EXPECT_EQ(f, nullptr);
}

TEST_F(PopupMenuShow, ThePopupActionShowsTheMenuAndTheChoiceFiresItemSelected)
{
    CMenuFixture f;
    ASSERT_TRUE(f.handler.Load("MenusNested.xml"));
    ASSERT_TRUE(f.handler.exposed);
    CPopupMenuWidget& popup = *f.handler.popup;
    ASSERT_TRUE(popup.AddChildWidget(Host()));
    // The id "menu" prefixes both objects made for the popup: the action that opens it here and
    // the event looked up below.
    auto* show = f.Find<Orvex::DataModel::Objects::IConstAction>("menu.Popup");
    ASSERT_NE(show, nullptr);
    EXPECT_STREQ(show->GetInfo().GetName(), "Open menu");
    EXPECT_NE(f.model.GetObjectsDictionary().GetObject("menu.item_selected"), nullptr);

    CMenuCaptureCount selected;
    popup.GetMenu().GetItemChosenEvent().Connect(&selected);
    int loops = 0;
    g_onMenuLoop = [&] {
        ++loops;
        // Into "More", past its checked entry and the separator into
        // "Deeper", and its one action.
        TypeKeys({W::VK_DOWN, W::VK_DOWN, W::VK_RIGHT, W::VK_DOWN, W::VK_DOWN, W::VK_RIGHT, W::VK_DOWN, W::VK_RETURN});
    };
    show->Execute();
    popup.GetMenu().GetItemChosenEvent().DisconnectAll(&selected);
    EXPECT_EQ(loops, 1);
    // The choice is made two sub-menus down, yet the event of the top menu fires once and not once
    // for each level.
    EXPECT_EQ(selected.count, 1);
    ASSERT_EQ(boxes->ShownCount(), 1u);
    EXPECT_EQ(boxes->Shown()[0].text, "chosen");
}

TEST_F(PopupMenuShow, ASkinUnloadedWhileThePopupActionsMenuIsOpenLeavesActionAndHolderAlone)
{
    auto f = std::make_unique<CMenuFixture>();
    ASSERT_TRUE(f->handler.Load("MenusNested.xml"));
    ASSERT_TRUE(f->handler.popup->AddChildWidget(Host()));
    auto* show = f->Find<Orvex::DataModel::Objects::IConstAction>("menu.Popup");
    ASSERT_NE(show, nullptr);
    // The running action was found through the same fixture, so here the skin goes away beneath
    // both the action and the popup it opened. Neither may be used after Execute returns.
    g_onMenuLoop = [&] {
        f.reset();
        TypeKeys({W::VK_ESCAPE});
    };
    show->Execute();
    EXPECT_EQ(f, nullptr);
}

} // namespace
