/*
 * Runs the modal loop of DoDragDrop on the headless back end. The call returns only when the drag
 * is over, so a test queues its pointer and key input first and the loop then takes it in order.
 * Recording targets and a recording source log what they are told, as in "enter 1 3": the key
 * state, then the effects offered. SetUp leaves the left button down and the capture on the left
 * window, as DoDragDrop would find them in a real drag. TearDown expects every reference taken
 * during the drag to be given back.
 */
#include "Platform/Windowing/DragDrop.h"

#include "Platform/Windowing/DragDropTestSupport.h"
#include "Platform/Windowing/Headless/HeadlessBackend.h"
#include "Platform/Windowing/InputEvents.h"
#include "Platform/Windowing/WindowBackendChoice.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowingTestSupport.h"

#include <string>
#include <vector>

namespace Platform::Windowing::Testing
{
namespace
{

// Initialised at namespace scope so that the headless back end is installed before a test first
// uses the window system.
const bool g_dragHeadlessInstalled = InstallWindowBackend(&HeadlessBackend::Create);

using Calls = std::vector<std::string>;

// Two top-level windows side by side, each with a recording target; the
// input a case queues before DoDragDrop is what its loop then takes.
class DragDropLoop : public WindowingTest
{
protected:
    void SetUp() override
    {
        WindowingTest::SetUp();
        // The windows span x from 100 to 200 and from 300 to 400. The gap between them is where
        // the tests put a pointer that is over no window, as at x = 250.
        m_left = MakeWindowAt(kProbeClass, &NewProbe(), Rect{100, 100, 200, 200}, {}, WS_VISIBLE);
        m_right = MakeWindowAt(kProbeClass, &NewProbe(), Rect{300, 100, 400, 200}, {}, WS_VISIBLE);
        ASSERT_TRUE(m_left && m_right);
        m_leftTarget.name = "left";
        m_rightTarget.name = "right";
        m_leftTarget.sharedLog = &m_log;
        m_rightTarget.sharedLog = &m_log;
        ASSERT_EQ(RegisterDragDrop(m_left, &m_leftTarget), S_OK);
        ASSERT_EQ(RegisterDragDrop(m_right, &m_rightTarget), S_OK);
        m_system.SetFocus(m_left);
        // The press that starts the drag has been handled already.
        ASSERT_TRUE(m_system.InputPointerButton(Point{110, 110}, PointerButton::Left, true, 0));
        // Empties the queue, so the first input the loop sees is the first one the test queues.
        Pump();
        // As the widget that starts a drag holds it.
        m_system.SetCapture(m_left);
    }

    void TearDown() override
    {
        // Revoking comes before the counts, since a registration holds a reference of its own.
        // What remains is the single reference each object starts with.
        RevokeDragDrop(m_left);
        RevokeDragDrop(m_right);
        EXPECT_EQ(m_leftTarget.References(), 1u);
        EXPECT_EQ(m_rightTarget.References(), 1u);
        EXPECT_EQ(m_data.References(), 1u);
        EXPECT_EQ(m_source.References(), 1u);
        m_system.ReleaseCapture();
        // A cancelled drag leaves the button down, and the window system outlives the test. A
        // negative state means pressed; the release goes to a point far outside both windows so
        // that neither target is involved.
        if (m_system.GetAsyncKeyState(VK_LBUTTON) < 0)
        {
            m_system.InputPointerButton(Point{-5000, -5000}, PointerButton::Left, false, 0);
        }
        for (const VirtualKey key : {VK_CONTROL, VK_MENU})
        {
            if (m_system.GetAsyncKeyState(key) < 0)
            {
                Key(key, false);
            }
        }
        m_system.DestroyWindow(m_left);
        m_system.DestroyWindow(m_right);
        DrainQueue();
        WindowingTest::TearDown();
    }

    void Pump()
    {
        Message message;
        while (m_system.Peek(message, PeekMode::Remove))
        {
            m_system.Dispatch(message);
        }
    }

    void Move(Point at) { ASSERT_TRUE(m_system.InputPointerMove(at, 0)); }
    void Release(Point at) { ASSERT_TRUE(m_system.InputPointerButton(at, PointerButton::Left, false, 0)); }
    void Key(VirtualKey key, bool down)
    {
        KeyInput input;
        input.key = key;
        input.down = down;
        m_system.InputKey(input);
    }

    HResult Drag(std::uint32_t allowed, std::uint32_t& effect)
    {
        // A filler that no expected result equals, so a call that returns without writing the
        // effect fails the check on it.
        effect = 0xFFu;
        return DoDragDrop(&m_data, &m_source, allowed, &effect);
    }

    WindowHandle m_left;
    WindowHandle m_right;
    // Both targets write here as well as to their own lists, which makes the order of calls
    // between the two windows visible.
    Calls m_log;
    RecordingDropTarget m_leftTarget;
    RecordingDropTarget m_rightTarget;
    RecordingDropSource m_source;
    BlockDataObject m_data;
};

TEST_F(DragDropLoop, DropsOnTheTargetUnderTheReleaseWithTheEffectItTook)
{
    Move(Point{150, 150});
    Move(Point{160, 170});
    Release(Point{160, 170});
    std::uint32_t effect = 0;
    EXPECT_EQ(Drag(DROPEFFECT_COPY | DROPEFFECT_MOVE, effect), DRAGDROP_S_DROP);
    EXPECT_EQ(effect, DROPEFFECT_COPY);
    // Left button is 1, and copy with move is 1 | 2 = 3. The first move enters, the second is an
    // over, and the release arrives as a drop with key state 0 because the button is up by then.
    // The target masks the 3 with its answer of 1, which is the effect reported back.
    EXPECT_EQ(m_leftTarget.Calls(), (Calls{"enter 1 3", "over 1 3", "drop 0 3"}));
    EXPECT_EQ(m_leftTarget.lastPoint, (Point{160, 170}));
    EXPECT_EQ(m_leftTarget.lastData, &m_data);
    // One feedback for the enter and one for the over, each with the masked effect; the drop asks
    // for none.
    EXPECT_EQ(m_source.feedback, (std::vector<std::uint32_t>{1, 1}));
    EXPECT_TRUE(m_rightTarget.Calls().empty());
    EXPECT_FALSE(m_system.GetCapture()) << "the loop gives the capture back";
    EXPECT_FALSE(IsInDragLoop());
}

TEST_F(DragDropLoop, MovingBetweenTargetsLeavesTheFirstBeforeEnteringTheSecond)
{
    Move(Point{150, 150});
    Move(Point{350, 150});
    Release(Point{350, 150});
    std::uint32_t effect = 0;
    EXPECT_EQ(Drag(DROPEFFECT_MOVE | DROPEFFECT_COPY, effect), DRAGDROP_S_DROP);
    EXPECT_EQ(m_log, (Calls{"left: enter 1 3", "left: leave", "right: enter 1 3", "right: drop 0 3"}));
}

TEST_F(DragDropLoop, EndsWithoutDropWhenCancelledOrNothingTakesIt)
{
    struct Case
    {
        const char* what;
        Point releaseAt;
        bool escape;
        std::uint32_t answer;
        // The calls expected on the target. In the last two cases the source does answer the
        // release with a drop, yet the drag counts as cancelled: one target answers 1 & 0 = 0, and
        // at x = 250 there is no target at all. A target that was entered hears a leave in place
        // of the drop.
        Calls calls;
    };
    const Case cases[] = {
        {"Escape over a target", Point{150, 150}, true, DROPEFFECT_COPY, {"enter 1 1", "over 1 1", "leave"}},
        {"release over a target that takes nothing", Point{150, 150}, false, DROPEFFECT_NONE,
         {"enter 1 1", "over 1 1", "leave"}},
        {"release over no window", Point{250, 150}, false, DROPEFFECT_COPY, {"enter 1 1", "leave"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        RecordingDropTarget target;
        target.answer = c.answer;
        // The first round takes away the fixture's target. Later rounds find none, as each round
        // revokes its own target before it goes out of scope, so the result is not checked.
        RevokeDragDrop(m_left);
        ASSERT_EQ(RegisterDragDrop(m_left, &target), S_OK);
        ASSERT_TRUE(m_system.InputPointerMove(Point{110, 110}, 0));
        // After the Escape case the button is still held, while a case that released it has to
        // press it again.
        if (m_system.GetAsyncKeyState(VK_LBUTTON) >= 0)
        {
            ASSERT_TRUE(m_system.InputPointerButton(Point{110, 110}, PointerButton::Left, true, 0));
        }
        Pump();
        // The previous drag gave the capture back, so each round takes it anew.
        m_system.SetCapture(m_left);
        Move(Point{120, 120});
        Move(c.releaseAt);
        if (c.escape)
        {
            Key(VK_ESCAPE, true);
        }
        else
        {
            Release(c.releaseAt);
        }
        std::uint32_t effect = 0;
        EXPECT_EQ(Drag(DROPEFFECT_COPY, effect), DRAGDROP_S_CANCEL);
        EXPECT_EQ(effect, DROPEFFECT_NONE);
        EXPECT_EQ(target.Calls(), c.calls);
        EXPECT_EQ(RevokeDragDrop(m_left), S_OK);
        EXPECT_EQ(target.References(), 1u);
        if (c.escape)
        {
            // Escape goes up again and its message is pumped, otherwise the next round would start
            // with the key held.
            Key(VK_ESCAPE, false);
            Pump();
        }
    }
}

TEST_F(DragDropLoop, KeyStateFollowsModifiersPressedDuringTheDrag)
{
    // All of this input is injected before the drag starts, so by then both keys and the button
    // are already up. The expected states hold only if the loop takes the key state that belongs
    // to each message rather than the current one.
    Key(VK_CONTROL, true);
    Move(Point{150, 150});
    Key(VK_CONTROL, false);
    Move(Point{151, 150});
    Key(VK_MENU, true);
    Move(Point{152, 150});
    Key(VK_MENU, false);
    Release(Point{152, 150});
    std::uint32_t effect = 0;
    EXPECT_EQ(Drag(DROPEFFECT_COPY, effect), DRAGDROP_S_DROP);
    const std::uint32_t ctrl = MK_LBUTTON | MK_CONTROL;
    const std::uint32_t alt = MK_LBUTTON | MK_ALT;
    // One entry for each of the eight inputs, key changes included.
    EXPECT_EQ(m_source.keyStates,
              (std::vector<std::uint32_t>{ctrl, ctrl, MK_LBUTTON, MK_LBUTTON, alt, alt, MK_LBUTTON, 0}));
    // Control adds 8 and Alt adds 32 to the button's 1, giving 9 and 33. A key change alone is
    // enough for a call: pressing Control already enters the window under the resting pointer, and
    // releasing it sends an over with 1 before the next move.
    EXPECT_EQ(m_leftTarget.Calls(), (Calls{"enter 9 1", "over 9 1", "over 1 1", "over 1 1", "over 33 1", "over 33 1",
                                           "over 1 1", "drop 0 1"}));
}

TEST_F(DragDropLoop, DefaultFeedbackShowsWhetherADropWouldBeTaken)
{
    // A cursor that neither step of the drag sets, so that its return at the end can be told apart
    // from the loop's own cursors.
    const CursorHandle before = m_system.SetCursor(GetSystemCursor(12));
    Move(Point{250, 150});
    Move(Point{150, 150});
    Release(Point{150, 150});
    std::uint32_t effect = 0;
    EXPECT_EQ(Drag(DROPEFFECT_COPY, effect), DRAGDROP_S_DROP);
    // Each entry is the cursor the previous step left.
    EXPECT_EQ(m_source.cursors, (std::vector<CursorHandle>{GetSystemCursor(12), GetSystemCursor(10),
                                                           GetSystemCursor(0)}));
    EXPECT_EQ(m_system.GetCursor(), GetSystemCursor(12)) << "the cursor from before the drag comes back";
    m_system.SetCursor(before);
}

TEST_F(DragDropLoop, OtherMessagesAreDispatchedWhileTheLoopRuns)
{
    Probe& probe = *static_cast<Probe*>(m_system.UserData(m_right));
    // Queued ahead of the pointer input, so the loop meets it while the drag is running and has to
    // pass it on to its window.
    ASSERT_TRUE(m_system.Post(m_right, WM_USER + 7, 1, 2));
    Move(Point{110, 110});
    Release(Point{110, 110});
    std::uint32_t effect = 0;
    EXPECT_EQ(Drag(DROPEFFECT_COPY, effect), DRAGDROP_S_DROP);
    EXPECT_EQ(probe.Count(WM_USER + 7), 1u);
    EXPECT_EQ(probe.Count(WM_LBUTTONUP), 0u) << "the loop consumes the pointer";
}

TEST_F(DragDropLoop, AQuitMessageCancelsAndIsPostedAgain)
{
    Move(Point{150, 150});
    m_system.PostQuit(5);
    std::uint32_t effect = 0;
    // If the loop kept the quit message to itself, the message loop around the drag would never
    // learn that it should end. GetNext below must therefore still return false, with the exit
    // code 5.
    EXPECT_EQ(Drag(DROPEFFECT_COPY, effect), DRAGDROP_S_CANCEL);
    EXPECT_EQ(m_leftTarget.Calls(), (Calls{"enter 1 1", "leave"}));
    Message message;
    EXPECT_FALSE(m_system.GetNext(message));
    EXPECT_EQ(message.id, WM_QUIT);
    EXPECT_EQ(message.wParam, 5u);
}

TEST_F(DragDropLoop, RefusesNullArgumentsAndANestedDrag)
{
    std::uint32_t effect = 0;
    EXPECT_EQ(DoDragDrop(nullptr, &m_source, DROPEFFECT_COPY, &effect), E_INVALIDARG);
    EXPECT_EQ(DoDragDrop(&m_data, nullptr, DROPEFFECT_COPY, &effect), E_INVALIDARG);
    EXPECT_EQ(DoDragDrop(&m_data, &m_source, DROPEFFECT_COPY, nullptr), E_INVALIDARG);

    // Starts as S_OK, so the last check also fails if the drop handler never ran.
    HResult nested = S_OK;
    m_leftTarget.onDrop = [&](IDataObject*) {
        std::uint32_t inner = 0;
        // Called from inside Drop, while the outer loop is still active; the refusal must not
        // disturb the outer drag, which still ends in a drop.
        nested = DoDragDrop(&m_data, &m_source, DROPEFFECT_COPY, &inner);
    };
    Move(Point{110, 110});
    Release(Point{110, 110});
    EXPECT_EQ(Drag(DROPEFFECT_COPY, effect), DRAGDROP_S_DROP);
    EXPECT_EQ(nested, E_UNEXPECTED);
}

TEST_F(DragDropLoop, ATargetRevokedDuringTheDragStillHearsItLeave)
{
    // The window gives up its target while the pointer is over it: the loop
    // keeps its own reference until the target has heard the drag leave.
    auto* revoking = new RecordingDropTarget();
    revoking->deleteAtZero = true;
    revoking->name = "revoking";
    revoking->sharedLog = &m_log;
    ASSERT_EQ(RevokeDragDrop(m_right), S_OK);
    ASSERT_EQ(RegisterDragDrop(m_right, revoking), S_OK);
    // Gives up the creator's reference, leaving the registration's as the only one. From here on
    // the target deletes itself when its last reference goes.
    revoking->Release();
    // Revoking inside DragEnter drops the registration's reference. Without one held by the loop
    // the count would reach 0 and the object would be deleted in the middle of its own call.
    revoking->onEnter = [this] { EXPECT_EQ(RevokeDragDrop(m_right), S_OK); };
    Move(Point{350, 150});
    Move(Point{150, 150});
    Release(Point{150, 150});
    std::uint32_t effect = 0;
    EXPECT_EQ(Drag(DROPEFFECT_COPY, effect), DRAGDROP_S_DROP);
    EXPECT_EQ(m_log, (Calls{"revoking: enter 1 1", "revoking: leave", "left: enter 1 1", "left: drop 0 1"}));
    // Put back for the fixture's checks.
    EXPECT_EQ(RegisterDragDrop(m_right, &m_rightTarget), S_OK);
}

TEST_F(DragDropLoop, RegistrationIsOnePerWindowAndChildrenUseTheirAncestors)
{
    RecordingDropTarget other;
    EXPECT_EQ(RegisterDragDrop(m_left, &other), DRAGDROP_E_ALREADYREGISTERED);
    EXPECT_EQ(RegisterDragDrop(m_right, nullptr), E_INVALIDARG);
    EXPECT_EQ(RegisterDragDrop(WindowHandle(), &other), DRAGDROP_E_INVALIDHWND);
    // The refused registrations took no reference.
    EXPECT_EQ(other.References(), 1u);

    const WindowHandle child = MakeWindowAt(kProbeClass, &NewProbe(), Rect{10, 10, 50, 50}, m_left, WS_VISIBLE);
    // Child positions count from the parent: the child covers 110 to 150 on the screen and the
    // grandchild 115 to 130. So (120, 120) and (116, 116) both hit the grandchild, and the search
    // climbs from there to the nearest window with a target. The point (150, 150) is just outside
    // the child, whose right and bottom edges are exclusive, and belongs to the left window.
    const WindowHandle grandChild = MakeWindowAt(kProbeClass, &NewProbe(), Rect{5, 5, 20, 20}, child, WS_VISIBLE);
    WindowHandle at;
    EXPECT_EQ(DropTargetAt(Point{120, 120}, &at), &m_leftTarget);
    EXPECT_EQ(at, m_left);
    ASSERT_EQ(RegisterDragDrop(child, &other), S_OK);
    EXPECT_EQ(other.References(), 2u);
    EXPECT_EQ(DropTargetAt(Point{116, 116}, &at), &other) << "the grandchild has none: its parent's";
    EXPECT_EQ(at, child);
    EXPECT_EQ(DropTargetAt(Point{150, 150}, &at), &m_leftTarget);
    EXPECT_EQ(DropTargetAt(Point{250, 150}), nullptr);

    EXPECT_EQ(RevokeDragDrop(child), S_OK);
    EXPECT_EQ(other.References(), 1u);
    EXPECT_EQ(RevokeDragDrop(child), DRAGDROP_E_NOTREGISTERED);
    // With the child's registration gone, the same point climbs one level further.
    EXPECT_EQ(DropTargetAt(Point{116, 116}), &m_leftTarget);
    m_system.DestroyWindow(grandChild);
    m_system.DestroyWindow(child);
    // The drag of the fixture ends for the checks of TearDown.
    Release(Point{110, 110});
    Pump();
}

} // namespace
} // namespace Platform::Windowing::Testing
