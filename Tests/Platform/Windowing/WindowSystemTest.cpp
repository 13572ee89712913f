/*
 * Drives the shared WindowSystem through class registration, window creation and destruction,
 * procedure changes and access from other threads. Most windows carry a Probe as create parameter;
 * ProbeProcedure stores it as user data on WM_CREATE, so later messages land in that Probe's log,
 * where a handler may answer before the default procedure does. Tests then compare results and log
 * order with what they expect. The system is one object for the process, so a class or window left
 * behind reaches the next test: the fixture clears the probe class and the windows it made, while
 * test bodies unregister the classes they add.
 */
#include "WindowingTestSupport.h"

#include "Platform/Windowing/IWindowBackend.h"
#include "Platform/Windowing/MessageBoxRequest.h"
#include "Platform/Windowing/WindowBackendChoice.h"

#include <set>
#include <utility>

namespace Platform::Windowing::Testing
{
namespace
{

using Windows = WindowingTest;

// A factory that yields nothing. RunsWithoutABackEnd offers it to InstallWindowBackend and expects
// a refusal, so the null is not meant to end up as a back end.
std::unique_ptr<IWindowBackend> MakeNoBackEnd()
{
    return nullptr;
}

// Ignores its arguments. A probe window without a handler answers WM_USER with 0, so a 9 shows
// that this procedure ran instead.
LResult AnswerNine(WindowHandle, MessageId, WParam, LParam)
{
    return 9;
}

TEST_F(Windows, ClassNamesAreRegisteredOnce)
{
    // SetUp has already registered kProbeClass, so this is a duplicate name; a different procedure
    // does not make it acceptable.
    EXPECT_FALSE(m_system.RegisterWindowClass(WindowClass{kProbeClass, &AnswerNine}));
    EXPECT_FALSE(m_system.RegisterWindowClass(WindowClass{"", &AnswerNine}));
    EXPECT_FALSE(m_system.RegisterWindowClass(WindowClass{"NoProcedure", nullptr}));
    // A refused registration must leave no entry behind under its name.
    EXPECT_FALSE(m_system.IsWindowClassRegistered("NoProcedure"));

    ASSERT_TRUE(m_system.RegisterWindowClass(WindowClass{"AnswersNine", &AnswerNine}));
    EXPECT_TRUE(m_system.IsWindowClassRegistered("AnswersNine"));
    EXPECT_TRUE(m_system.UnregisterWindowClass("AnswersNine"));
    EXPECT_FALSE(m_system.UnregisterWindowClass("AnswersNine"));
    EXPECT_FALSE(m_system.IsWindowClassRegistered("AnswersNine"));
    // Removal frees the name for another registration. The class is unregistered again at the end
    // because the system outlives the test, and the next one uses the same name.
    EXPECT_TRUE(m_system.RegisterWindowClass(WindowClass{"AnswersNine", &AnswerNine}));
    EXPECT_TRUE(m_system.UnregisterWindowClass("AnswersNine"));
}

TEST_F(Windows, ClassStaysRegisteredWhileItHasWindows)
{
    ASSERT_TRUE(m_system.RegisterWindowClass(WindowClass{"AnswersNine", &AnswerNine}));
    WindowCreateInfo info;
    info.className = "AnswersNine";
    // AnswerNine also answers WM_CREATE with 9. Creation still succeeds, since the answer that
    // refuses it is -1, as WindowProcedureCanRefuseCreation shows.
    const WindowHandle window = m_system.CreateWindow(info);
    ASSERT_TRUE(window);
    EXPECT_EQ(m_system.Send(window, WM_USER, 0, 0), 9);

    // A live window still depends on its class, so the window has to be destroyed before the class
    // can go.
    EXPECT_FALSE(m_system.UnregisterWindowClass("AnswersNine"));
    EXPECT_TRUE(m_system.DestroyWindow(window));
    EXPECT_TRUE(m_system.UnregisterWindowClass("AnswersNine"));
}

TEST_F(Windows, CreationDeliversCreateParameterBeforeReturning)
{
    Probe& probe = NewProbe();
    const WindowHandle window = Make(probe);
    ASSERT_TRUE(window);

    const std::vector<Received> log = probe.Log();
    // No message is pumped here, so the single entry must have been delivered inside CreateWindow,
    // before it returned the handle.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].window, window);
    EXPECT_EQ(log[0].id, WM_CREATE);
    // The create parameter is lParam itself, not a pointer to a CREATESTRUCT as in Win32.
    // ProbeProcedure casts lParam directly and relies on this.
    EXPECT_EQ(log[0].lParam, reinterpret_cast<LParam>(&probe));
    EXPECT_EQ(m_system.UserData(window), &probe);
    EXPECT_TRUE(m_system.IsWindow(window));
    EXPECT_EQ(m_system.OwnerThread(window), std::this_thread::get_id());
    EXPECT_FALSE(m_system.Parent(window));
    EXPECT_FALSE(m_system.IsMessageOnly(window));
}

TEST_F(Windows, UserDataSlotKeepsOnePointer)
{
    Probe& probe = NewProbe();
    const WindowHandle window = Make(probe);
    int other = 0;
    EXPECT_EQ(m_system.SetUserData(window, &other), &probe);
    EXPECT_EQ(m_system.UserData(window), &other);
    // Each set returns the pointer it replaces. The probe must be back in the slot before
    // teardown: ProbeProcedure casts the slot to Probe*, and the destroy messages would otherwise
    // go through the address of an int.
    EXPECT_EQ(m_system.SetUserData(window, &probe), &other);
}

TEST_F(Windows, MessageOnlyWindowIsMarked)
{
    Probe& probe = NewProbe();
    const WindowHandle window = Make(probe, {}, true);
    ASSERT_TRUE(window);
    EXPECT_TRUE(m_system.IsMessageOnly(window));
    EXPECT_EQ(m_system.Send(window, WM_APP + 1, 0, 0), 0);
    // The 0 above is not enough, because Send also returns 0 for a window that no longer exists.
    // The count shows that the message arrived.
    EXPECT_EQ(probe.Count(WM_APP + 1), 1u);
}

TEST_F(Windows, CreationIsRefusedForUnknownClassOrUnusableParent)
{
    Probe& probe = NewProbe();
    WindowCreateInfo unknown;
    unknown.className = "NeverRegistered";
    EXPECT_FALSE(m_system.CreateWindow(unknown));

    // Make also lists this handle for teardown, where destroying it a second time just returns
    // false.
    const WindowHandle gone = Make(probe);
    ASSERT_TRUE(m_system.DestroyWindow(gone));
    EXPECT_FALSE(MakeProbeWindow(probe, gone));

    // A parent of another thread is refused: children are destroyed with
    // their parent, on the parent's thread.
    WindowHandle foreignParent;
    // The first signal tells the test that foreignParent has been written; the second keeps the
    // other thread, and so its window, alive until the refusal has been checked.
    Signal created;
    Signal checked;
    std::thread other([&] {
        foreignParent = MakeProbeWindow(probe);
        created.Set();
        checked.Wait();
        // Runs on the thread that owns foreignParent. The window is expected to be gone
        // afterwards, although nobody calls DestroyWindow on it.
        m_system.EndQueue();
    });
    created.Wait();
    EXPECT_TRUE(foreignParent);
    EXPECT_FALSE(MakeProbeWindow(probe, foreignParent));
    checked.Set();
    other.join();
    EXPECT_FALSE(m_system.IsWindow(foreignParent));
}

TEST_F(Windows, WindowProcedureCanRefuseCreation)
{
    Probe& probe = NewProbe();
    probe.SetHandler([](WindowHandle, MessageId id, WParam, LParam) -> std::optional<LResult> {
        if (id == WM_CREATE)
        {
            return -1;
        }
        return std::nullopt;
    });
    EXPECT_FALSE(MakeProbeWindow(probe));
    // The window already exists while WM_CREATE is handled, so a refusal takes it through both
    // destroy messages. The caller gets an empty handle; the real one can only be read from the
    // log.
    EXPECT_EQ(probe.Ids(), (std::vector<MessageId>{WM_CREATE, WM_DESTROY, WM_NCDESTROY}));
    EXPECT_FALSE(m_system.IsWindow(probe.Log()[0].window));
}

TEST_F(Windows, DestroyReachesParentsFirstThenEndsWithChildrenFirst)
{
    // parent -> {first -> {grandchild}, second}
    Probe& probe = NewProbe();
    const WindowHandle parent = Make(probe);
    const WindowHandle first = Make(probe, parent);
    const WindowHandle grandchild = Make(probe, first);
    const WindowHandle second = Make(probe, parent);
    ASSERT_TRUE(parent && first && grandchild && second);
    EXPECT_EQ(m_system.Parent(first), parent);
    EXPECT_EQ(m_system.Parent(grandchild), first);

    std::vector<bool> childrenAliveDuringParentDestroy;
    probe.SetHandler([&](WindowHandle window, MessageId id, WParam, LParam) -> std::optional<LResult> {
        // Looks at the tree from inside the parent's WM_DESTROY, the first message of the
        // teardown, when the descendants must still be valid windows.
        if (id == WM_DESTROY && window == parent)
        {
            childrenAliveDuringParentDestroy = {m_system.IsWindow(first), m_system.IsWindow(grandchild),
                                                m_system.IsWindow(second)};
        }
        return std::nullopt;
    });
    // Skips the four WM_CREATE entries, so the comparison starts at index 4 with the destruction.
    const std::size_t before = probe.Log().size();
    ASSERT_TRUE(m_system.DestroyWindow(parent));

    std::vector<std::pair<MessageId, WindowHandle>> seen;
    const std::vector<Received> log = probe.Log();
    for (std::size_t i = before; i < log.size(); ++i)
    {
        seen.emplace_back(log[i].id, log[i].window);
    }
    // WM_DESTROY walks the tree depth first, each parent before its children and siblings in
    // creation order. WM_NCDESTROY is the exact reverse, so a window gets its last message after
    // its descendants have had theirs.
    const std::vector<std::pair<MessageId, WindowHandle>> expected = {
        {WM_DESTROY, parent},   {WM_DESTROY, first},        {WM_DESTROY, grandchild}, {WM_DESTROY, second},
        {WM_NCDESTROY, second}, {WM_NCDESTROY, grandchild}, {WM_NCDESTROY, first},    {WM_NCDESTROY, parent},
    };
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(childrenAliveDuringParentDestroy, (std::vector<bool>{true, true, true}));
    for (const WindowHandle window : {parent, first, grandchild, second})
    {
        EXPECT_FALSE(m_system.IsWindow(window));
    }
    EXPECT_FALSE(m_system.DestroyWindow(parent));
}

TEST_F(Windows, DestroyedChildLeavesItsParent)
{
    Probe& probe = NewProbe();
    const WindowHandle parent = Make(probe);
    const WindowHandle first = Make(probe, parent);
    const WindowHandle second = Make(probe, parent);
    ASSERT_TRUE(m_system.DestroyWindow(first));
    EXPECT_TRUE(m_system.IsWindow(parent));

    // Five entries so far: three creations and the two destroy messages of the first child.
    // Destroying the parent brings the log to nine, hence the difference of 4 below.
    const std::size_t before = probe.Log().size();
    ASSERT_TRUE(m_system.DestroyWindow(parent));
    const std::vector<Received> log = probe.Log();
    for (std::size_t i = before; i < log.size(); ++i)
    {
        EXPECT_NE(log[i].window, first);
    }
    EXPECT_EQ(log.size() - before, 4u); // parent and second, two messages each
    EXPECT_FALSE(m_system.IsWindow(second));
}

TEST_F(Windows, DestroyWithinDestroyIsRefused)
{
    Probe& probe = NewProbe();
    const WindowHandle parent = Make(probe);
    const WindowHandle child = Make(probe, parent);
    std::vector<bool> nested;
    probe.SetHandler([&](WindowHandle window, MessageId id, WParam, LParam) -> std::optional<LResult> {
        if (id == WM_DESTROY && window == parent)
        {
            // The parent is already being destroyed and the child goes with it, so both nested
            // calls must return false and leave the work to the outer one.
            nested.push_back(m_system.DestroyWindow(parent));
            nested.push_back(m_system.DestroyWindow(child));
        }
        return std::nullopt;
    });
    ASSERT_TRUE(m_system.DestroyWindow(parent));
    EXPECT_EQ(nested, (std::vector<bool>{false, false}));
    EXPECT_EQ(probe.Count(WM_NCDESTROY), 2u);
}

TEST_F(Windows, StaleHandleNeverNamesAWindowAgain)
{
    Probe& probe = NewProbe();
    std::set<WindowHandle> stale;
    for (int i = 0; i < 200; ++i)
    {
        // MakeProbeWindow rather than Make, which would add 200 dead handles to the fixture's
        // teardown list.
        const WindowHandle window = MakeProbeWindow(probe);
        ASSERT_TRUE(window);
        ASSERT_TRUE(stale.insert(window).second) << "handle reused";
        ASSERT_TRUE(m_system.DestroyWindow(window));
    }
    const WindowHandle fresh = Make(probe);
    EXPECT_EQ(stale.count(fresh), 0u);

    const WindowHandle old = *stale.begin();
    // Starts as true so that a false afterwards must have been written by Send. The flag is needed
    // because 0 is also an ordinary answer.
    bool delivered = true;
    EXPECT_FALSE(m_system.IsWindow(old));
    // A default-constructed thread id stands for no thread.
    EXPECT_EQ(m_system.OwnerThread(old), std::thread::id());
    EXPECT_FALSE(m_system.Post(old, WM_USER, 0, 0));
    EXPECT_EQ(m_system.Send(old, WM_USER, 0, 0, &delivered), 0);
    EXPECT_FALSE(delivered);
    EXPECT_EQ(m_system.UserData(old), nullptr);
    EXPECT_FALSE(m_system.StartTimer(old, 1, std::chrono::milliseconds(10)));
    EXPECT_FALSE(m_system.DestroyWindow(old));
    EXPECT_FALSE(m_system.IsWindow(WindowHandle()));
}

TEST_F(Windows, OnlyTheOwnerThreadChangesAWindow)
{
    Probe& probe = NewProbe();
    const WindowHandle window = Make(probe);
    const std::thread::id owner = std::this_thread::get_id();
    int data = 0;

    std::thread other([&] {
        EXPECT_TRUE(m_system.IsWindow(window));
        EXPECT_EQ(m_system.OwnerThread(window), owner);
        EXPECT_FALSE(m_system.DestroyWindow(window));
        // Even reading the slot is limited to the owner: the result is null although the slot
        // holds the probe. IsWindow and OwnerThread do answer from this thread.
        EXPECT_EQ(m_system.UserData(window), nullptr);
        EXPECT_EQ(m_system.SetUserData(window, &data), nullptr);
        EXPECT_EQ(m_system.SetProcedure(window, &AnswerNine), nullptr);
        EXPECT_FALSE(m_system.StartTimer(window, 1, std::chrono::milliseconds(1)));
        EXPECT_FALSE(m_system.StopTimer(window, 1));
        m_system.EndQueue();
    });
    other.join();

    EXPECT_TRUE(m_system.IsWindow(window));
    // Checked from the owner after the join, to show that the refused calls left the pointer and
    // the procedure as they were.
    EXPECT_EQ(m_system.UserData(window), &probe);
    EXPECT_EQ(m_system.Procedure(window), &ProbeProcedure);
}

TEST_F(Windows, ReplacedProcedureReceivesMessages)
{
    Probe& probe = NewProbe();
    const WindowHandle window = Make(probe);
    // Null is refused and also returned. The next call getting ProbeProcedure back shows that the
    // refusal changed nothing.
    EXPECT_EQ(m_system.SetProcedure(window, nullptr), nullptr);
    EXPECT_EQ(m_system.SetProcedure(window, &AnswerNine), &ProbeProcedure);
    EXPECT_EQ(m_system.Send(window, WM_USER, 0, 0), 9);
    EXPECT_EQ(probe.Count(WM_USER), 0u);
    EXPECT_EQ(m_system.SetProcedure(window, &ProbeProcedure), &AnswerNine);
    EXPECT_EQ(m_system.Send(window, WM_USER, 0, 0), 0);
    EXPECT_EQ(probe.Count(WM_USER), 1u);
}

TEST_F(Windows, DefaultProcedureDestroysOnClose)
{
    Probe& probe = NewProbe();
    const WindowHandle window = Make(probe);
    // The probe logs WM_CLOSE but has no handler, so the default procedure destroys the window
    // inside this Send. The destroy messages therefore follow WM_CLOSE in the log without any
    // pumping.
    m_system.Send(window, WM_CLOSE, 0, 0);
    EXPECT_FALSE(m_system.IsWindow(window));
    EXPECT_EQ(probe.Ids(), (std::vector<MessageId>{WM_CREATE, WM_CLOSE, WM_DESTROY, WM_NCDESTROY}));
}

TEST_F(Windows, DefaultProcedureHandsAWheelTurnUpToTheParent)
{
    Probe& parentProbe = NewProbe();
    Probe& childProbe = NewProbe();
    const WindowHandle parent = Make(parentProbe);
    const WindowHandle child = MakeProbeWindow(childProbe, parent);
    ASSERT_TRUE(child);
    // Answered by the parent: a turn the child takes itself stays there.
    parentProbe.SetHandler([](WindowHandle, MessageId id, WParam, LParam) -> std::optional<LResult> {
        return id == WM_MOUSEWHEEL || id == WM_MOUSEHWHEEL ? std::optional<LResult>(5) : std::nullopt;
    });
    // The turn sits in the high word: -120 as 16 bits is 0xFF88, which gives 0xFF880000. Without
    // the 16-bit step the sign would spread into the upper half of a wider WParam.
    const WParam turn = static_cast<WParam>(static_cast<std::uint16_t>(-120)) << 16;
    for (const MessageId id : {WM_MOUSEWHEEL, WM_MOUSEHWHEEL})
    {
        EXPECT_EQ(m_system.Send(child, id, turn, 0x00140010), 5) << id;
        const std::vector<Received> log = parentProbe.Log();
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back().id, id);
        EXPECT_EQ(log.back().wParam, turn);
        EXPECT_EQ(log.back().lParam, 0x00140010);
    }
    childProbe.SetHandler([](WindowHandle, MessageId id, WParam, LParam) -> std::optional<LResult> {
        // An optional holding 0 is still an answer, because Receive asks whether there is a value,
        // not whether it is nonzero. The default procedure is not reached, so nothing goes up to
        // the parent.
        return id == WM_MOUSEWHEEL ? std::optional<LResult>(0) : std::nullopt;
    });
    const std::size_t before = parentProbe.Count(WM_MOUSEWHEEL);
    m_system.Send(child, WM_MOUSEWHEEL, turn, 0);
    EXPECT_EQ(parentProbe.Count(WM_MOUSEWHEEL), before);
    // A top-level window has nobody to hand it to.
    EXPECT_EQ(m_system.Send(parent, WM_MOUSEWHEEL, turn, 0), 5);
    // With the handler gone the default procedure sees the turn, finds no parent and returns 0.
    parentProbe.SetHandler(nullptr);
    EXPECT_EQ(m_system.Send(parent, WM_MOUSEWHEEL, turn, 0), 0);
}

// The window layer alone has no back end: windows work, message boxes are
// not shown, and a back end can no longer be installed once it is in use.
TEST_F(Windows, RunsWithoutABackEnd)
{
    EXPECT_EQ(m_system.Backend(), nullptr);
    Probe& probe = NewProbe();
    const WindowHandle window = Make(probe);
    EXPECT_TRUE(m_system.IsWindow(window));
    MessageBoxRequest request;
    request.text = "unseen";
    // With no back end to show the box, the call returns 0 at once and does not wait for a button.
    EXPECT_EQ(m_system.ShowMessageBox(request), 0);
    EXPECT_FALSE(InstallWindowBackend(&MakeNoBackEnd));
    m_system.DestroyWindow(window);
}

} // namespace
} // namespace Platform::Windowing::Testing
