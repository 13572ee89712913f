/*
 * Checks how mouse, keyboard and widget events travel from a chaining target to the native target
 * behind it, and what comes back when nothing is behind it. A recording window procedure ends the
 * chain, so its message list shows which calls became native messages and in what order. It also
 * supplies the dialog code from which the keyboard target decides whether a key is wanted; that
 * decision is tested directly from a table and through key events.
 */
#include "Orvex/GUI/CKeyboardTarget.h"
#include "Orvex/GUI/CMouseTarget.h"
#include "Orvex/GUI/CNativeInputTargets.h"
#include "Orvex/GUI/CNativeWidgetEventsHandler.h"
#include "Orvex/GUI/CWidgetEventsTarget.h"
#include "Orvex/GUI/CWin32EnableEvent.h"
#include "Orvex/GUI/CWin32KeyEvent.h"
#include "Orvex/GUI/CWin32MouseEvent.h"
#include "Orvex/GUI/CWin32NativeEvent.h"
#include "Orvex/GUI/CWin32OpenEvent.h"
#include "Orvex/GUI/CWin32SizeEvent.h"
#include "Orvex/GUI/IWindowProc.h"
#include "Orvex/GUI/Keys.h"
#include "Orvex/GUI/WidgetMessages.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/VirtualKeys.h"

#include <gtest/gtest.h>

#include <vector>

namespace OrvexTest
{
namespace
{

namespace W = Platform::Windowing;
namespace GUI = Orvex::GUI;
namespace Keys = Orvex::GUI::Keys;
using namespace Orvex::GUI::WidgetMessages;

// A window procedure double: records what reaches the default handling and
// answers WM_GETDLGCODE with a set code.
class CRecordingWindowProc final : public GUI::IWindowProc
{
public:
    // Every message but WM_GETDLGCODE is answered with 0, so a nonzero result can come only from
    // dialogCode.
    void CallDefaultWindowProc(GUI::INativeEvent& event) override
    {
        messages.push_back(event.GetMessage());
        event.SetResult(event.GetMessage() == WM_GETDLGCODE ? dialogCode : 0);
    }
    std::vector<W::MessageId> messages;
    W::LResult dialogCode = 0;
};

TEST(InputTargetsTest, ChainingBasesWithoutANextTargetIgnoreEverything)
{
    GUI::CWin32NativeEvent native(W::WindowHandle(), W::WM_LBUTTONDOWN, 1, 0);
    const GUI::CWin32MouseEvent mouse(native);
    GUI::CMouseTarget mouseTarget;
    mouseTarget.OnLeftButtonDown(mouse);
    mouseTarget.OnMouseLeave(native);
    EXPECT_FALSE(mouseTarget.OnMouseDrag(mouse));
    GUI::CKeyboardTarget keyboardTarget;
    const GUI::CWin32KeyEvent key(native);
    keyboardTarget.OnKeyDown(key);
    EXPECT_FALSE(keyboardTarget.WantsKey(key));
    GUI::CWidgetEventsTarget eventsTarget(nullptr);
    // With no next target a drag or a key is refused, but OnCreate answers true, so an empty chain
    // does not hold up creation.
    EXPECT_TRUE(eventsTarget.OnCreate(GUI::CWin32OpenEvent(native)));
    eventsTarget.OnOtherWidgetEvent(1, nullptr, nullptr);
}

TEST(InputTargetsTest, ChainingBasesPassEveryCallAndAnswerOn)
{
    CRecordingWindowProc procedure;
    procedure.dialogCode = DLGC_WANTCHARS;
    GUI::CNativeMouseTarget nativeMouse(procedure);
    GUI::CNativeKeyboardTarget nativeKeys(procedure);
    GUI::CMouseTarget mouseTarget(&nativeMouse);
    GUI::CKeyboardTarget keyboardTarget(&nativeKeys);

    GUI::CWin32NativeEvent down(W::WindowHandle(), W::WM_LBUTTONDOWN, 1, 0);
    const GUI::CWin32MouseEvent mouse(down);
    // The press is the one mouse call here that reaches the procedure; the three after it must
    // leave the list as it is.
    mouseTarget.OnLeftButtonDown(mouse);
    // Clicks and entering are no messages: the native target drops them.
    mouseTarget.OnLeftClick(mouse);
    mouseTarget.OnMouseEnter(mouse);
    EXPECT_FALSE(mouseTarget.OnMouseDrag(mouse));
    EXPECT_EQ(procedure.messages, std::vector<W::MessageId>{W::WM_LBUTTONDOWN});

    procedure.messages.clear();
    GUI::CWin32NativeEvent character(W::WindowHandle(), W::WM_CHAR, 'x', 0);
    const GUI::CWin32KeyEvent key(character);
    // The question costs one WM_GETDLGCODE, and DLGC_WANTCHARS says yes to a WM_CHAR. OnKeyDown
    // then hands over the WM_CHAR itself, hence two messages in that order.
    EXPECT_TRUE(keyboardTarget.WantsKey(key));
    keyboardTarget.OnKeyDown(key);
    EXPECT_EQ(procedure.messages, (std::vector<W::MessageId>{WM_GETDLGCODE, W::WM_CHAR}));

    // Structural events get the default processing; creation goes on.
    procedure.messages.clear();
    GUI::CNativeWidgetEventsHandler handler(procedure);
    GUI::CWidgetEventsTarget chained(&handler);
    GUI::CWin32NativeEvent size(W::WindowHandle(), W::WM_SIZE, 0, 0);
    GUI::CWin32NativeEvent enable(W::WindowHandle(), W::WM_ENABLE, 1, 0);
    chained.OnSize(GUI::CWin32SizeEvent(size));
    chained.OnEnable(GUI::CWin32EnableEvent(enable));
    chained.OnRootChanged(enable);
    // OnRootChanged and OnCreate add nothing to the list; the WM_SIZE event merely gives the open
    // event something to wrap.
    EXPECT_TRUE(chained.OnCreate(GUI::CWin32OpenEvent(size)));
    EXPECT_EQ(procedure.messages, (std::vector<W::MessageId>{W::WM_SIZE, W::WM_ENABLE}));
}

TEST(InputTargetsTest, DialogCodesDecideWhichKeysAControlTakes)
{
    // One dialog code with keys it must let through and keys it must refuse; control only labels a
    // failure.
    struct Row
    {
        const char* control;
        W::LResult code;
        std::vector<int> wanted;
        std::vector<int> refused;
    };
    // Both push buttons take Space, but Enter goes to the default one alone. The edit rows differ
    // over Tab, which needs DLGC_WANTTAB. The last two rows are the extremes: DLGC_WANTMESSAGE
    // lets even Esc and Tab through, while a code of 0 refuses even characters.
    const Row rows[] = {
        {"edit", DLGC_HASSETSEL | DLGC_WANTCHARS | DLGC_WANTARROWS,
         {Keys::kArrowUp, Keys::kArrowLeft, Keys::kBackspace, Keys::kDelete, Keys::kCharacter, Keys::kF1},
         {Keys::kEnter, Keys::kTab, Keys::kEsc}},
        {"edit with tabs", DLGC_HASSETSEL | DLGC_WANTTAB, {Keys::kTab}, {Keys::kEnter, Keys::kEsc}},
        {"default push button", DLGC_DEFPUSHBUTTON | DLGC_BUTTON, {Keys::kEnter, Keys::kSpace},
         {Keys::kTab, Keys::kArrowUp, Keys::kCharacter}},
        {"plain push button", DLGC_UNDEFPUSHBUTTON, {Keys::kSpace}, {Keys::kEnter}},
        {"list", DLGC_WANTARROWS | DLGC_WANTCHARS, {Keys::kArrowDown, Keys::kCharacter},
         {Keys::kEsc, Keys::kShift, Keys::kPgUp, Keys::kUnknown}},
        {"wants everything", DLGC_WANTMESSAGE, {Keys::kEsc, Keys::kEnter, Keys::kTab, Keys::kF20}, {}},
        {"nothing", 0, {}, {Keys::kCharacter, Keys::kEnter, Keys::kSpace, Keys::kArrowRight}},
    };
    for (const Row& row : rows)
    {
        for (int key : row.wanted)
            EXPECT_TRUE(GUI::CNativeKeyboardTarget::IsKeyWanted(row.code, key)) << row.control << " key " << key;
        for (int key : row.refused)
            EXPECT_FALSE(GUI::CNativeKeyboardTarget::IsKeyWanted(row.code, key)) << row.control << " key " << key;
    }
}

TEST(InputTargetsTest, NativeKeyboardTargetAsksTheWindowWithTheKeysWParam)
{
    CRecordingWindowProc procedure;
    // DLGC_HASSETSEL alone is enough for the Left arrow, without DLGC_WANTARROWS, but not for
    // Enter.
    procedure.dialogCode = DLGC_HASSETSEL;
    GUI::CNativeKeyboardTarget target(procedure);
    GUI::CWin32NativeEvent enter(W::WindowHandle(), W::WM_KEYDOWN, W::VK_RETURN, 0);
    GUI::CWin32NativeEvent left(W::WindowHandle(), W::WM_KEYDOWN, W::VK_LEFT, 0);
    EXPECT_FALSE(target.WantsKey(GUI::CWin32KeyEvent(enter)));
    EXPECT_TRUE(target.WantsKey(GUI::CWin32KeyEvent(left)));
    // The window is asked once per question: the first answer is not kept for the second key, and
    // asking does not pass the key message on.
    EXPECT_EQ(procedure.messages, (std::vector<W::MessageId>{WM_GETDLGCODE, WM_GETDLGCODE}));
}

} // namespace
} // namespace OrvexTest
