/*
 * Drives the OpenGL widget base and the navigable 3D view against a recording GL device, so driver
 * abilities and failures can be set per test and context calls counted. A probe widget logs its
 * hooks together with the context current at that moment, which lets a test check order and
 * context in one comparison. The fixture creates that widget as a child of a shared top-level
 * window, and the driver has to be configured before this creation. The navigation tests reuse the
 * fixture with a real view, feed it fake mouse events, and read back its state, its fired events
 * and the recorded GL calls.
 */
#include "Orvex/Graphics/GUI/OpenGL/COpenGLWidget.h"
#include "Orvex/Graphics/GUI/OpenGL/COpenGLWidgetBase.h"

#include "Orvex/Core/ICommand.h"

#include "Orvex/Graphics/GUI/OpenGL/GLWidgetTestSupport.h"
#include "Orvex/Graphics/GUI/OpenGL/RecordingGLCalls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace OrvexTest
{
namespace
{

using Orvex::Core::C2DPoint;
using Orvex::Core::C2DRectangle;
using Orvex::Core::C2DSize;
using Orvex::GUI::OpenGL::COpenGLWidget;
using Orvex::GUI::OpenGL::COpenGLWidgetBase;

// Notes each hook with the number of the context current while it runs
// (0: none).
class CHookWidget final : public COpenGLWidgetBase
{
public:
    CHookWidget(bool multisample, Platform::GL::RecordingGLDevice& device)
        : COpenGLWidgetBase(multisample), m_device(device)
    {
    }
    // The window has to go here, while this class is still alive: once this destructor ends,
    // virtual calls no longer reach the overrides, so a later release could not be logged.
    ~CHookWidget() override
    {
        if (HasNativeHandle())
            DestroyNative();
    }
    std::vector<std::string> hooks;
    // Runs inside the named hook ("Paint", "Overlay", "Resize", ...), after
    // it is noted.
    std::string actingHook;
    std::function<void()> action;

    std::size_t Count(const std::string& hook) const
    {
        // The prefix includes the blank before the context number, so counting "Paint" takes in
        // "Paint 0" and "Paint 1" but no longer hook name that merely begins the same way.
        std::size_t count = 0;
        for (const std::string& h : hooks)
            count += h.rfind(hook + " ", 0) == 0 ? 1 : 0;
        return count;
    }

protected:
    void InitializeGL() override { Note("Initialize"); }
    void ReleaseGL() override { Note("Release"); }
    void ResizeGL() override { Note("Resize"); }
    void PaintGL() override { Note("Paint"); }
    void PaintOverlay(const C2DRectangle& client) override
    {
        Note("Overlay");
        overlayArea = client;
    }

public:
    C2DRectangle overlayArea;

private:
    void Note(const char* hook)
    {
        // The entry is written before the action runs, so a hook that destroys its own window is
        // still logged, and the "Release" it causes comes after it.
        hooks.push_back(std::string(hook) + " " + std::to_string(m_device.Driver().currentContext));
        // The action is moved out and cleared before it is called, so it runs once even if it
        // leads back into the same hook.
        if (action && actingHook == hook)
            std::exchange(action, nullptr)();
    }

    // Held by reference: the device must outlive the widget, whose destructor can still log a
    // release and read the current context.
    Platform::GL::RecordingGLDevice& m_device;
};

class GLWidgetBaseTest : public GLWindowTest
{
protected:
    void SetUp() override
    {
        GLWindowTest::SetUp();
        m_recording = std::make_unique<ScopedGLRecording>(m_gl);
    }
    // Undoes SetUp in reverse: the GL recording ends before the base fixture takes its windows
    // down.
    void TearDown() override
    {
        m_recording.reset();
        GLWindowTest::TearDown();
    }
    bool Create(CHookWidget& widget)
    {
        // The recording window GL is handed over before creation, because contexts and pixel
        // formats are already requested while the native window is being made.
        widget.SetWindowGL(&m_windowGL);
        widget.SetPosition(C2DPoint(0, 0));
        widget.SetSize(C2DSize(64, 48));
        return widget.CreateAsChild(*m_parent);
    }

    CRecordingWindowGL m_windowGL;
    GLCallLog m_gl;
    std::unique_ptr<ScopedGLRecording> m_recording;
};

TEST_F(GLWidgetBaseTest, DriverWithoutMultisampleKeepsOneWindowInThePlainFormat)
{
    // The second name only starts with the multisample extension's name. A plain substring search
    // would accept it, so this checks that extension names are compared whole.
    m_windowGL.device.Driver().extensions = "GL_ARB_texture_border_clamp GL_ARB_multisample_x";
    // Sample counts are on offer here, so the missing extension alone must keep the widget from
    // asking for a multisample format.
    m_windowGL.device.Driver().sampleCounts = {2, 4};
    CHookWidget widget(true, m_windowGL.device);
    ASSERT_TRUE(Create(widget));
    EXPECT_EQ(m_windowGL.CountCalls("CreateContext"), 1u);
    EXPECT_EQ(m_windowGL.CountCalls("ChooseMultisampleFormat"), 0u);
    EXPECT_EQ(widget.Count("Initialize"), 1u);
    EXPECT_EQ(widget.hooks.back(), "Initialize 1");
    const Platform::GL::GLPixelFormat& format = widget.GetGLContext()->GetFormat();
    EXPECT_EQ(format.colorBits, 32);
    EXPECT_EQ(format.depthBits, 32);
    EXPECT_TRUE(format.doubleBuffer);
    EXPECT_EQ(format.samples, 0);
    ASSERT_EQ(m_windowGL.prepared.size(), 1u);
    EXPECT_EQ(m_windowGL.prepared[0].colorBits, 32);
    // No context stays current after the call.
    EXPECT_EQ(m_windowGL.device.Driver().currentContext, 0);
    EXPECT_STREQ(widget.GetVendor(), "Recorded vendor");
}

TEST_F(GLWidgetBaseTest, TwoSamplesButNotFourRemakeTheWindowOnceAndInitializeOnlyTheSecond)
{
    // With only two samples on offer, the request for four is refused and the one for two
    // succeeds, which makes the two ChooseMultisampleFormat calls expected below.
    m_windowGL.device.Driver().sampleCounts = {2};
    CHookWidget widget(true, m_windowGL.device);
    ASSERT_TRUE(Create(widget));
    // Taken after creation has returned, so this is the handle of the remade window and must still
    // name a live one.
    const Platform::Windowing::WindowHandle second = widget.GetNativeHandle();
    EXPECT_EQ(m_windowGL.CountCalls("ChooseMultisampleFormat"), 2u);
    EXPECT_EQ(m_windowGL.CountCalls("CreateContext"), 2u);
    // Two contexts were created and one is alive, so the first window's context was deleted in the
    // change.
    EXPECT_EQ(m_windowGL.device.Driver().liveContexts, 1);
    // The first window's release runs with no context; only the second is
    // initialised, with its own context current.
    EXPECT_EQ(widget.Count("Release"), 1u);
    EXPECT_NE(std::find(widget.hooks.begin(), widget.hooks.end(), "Release 0"), widget.hooks.end());
    EXPECT_EQ(widget.Count("Initialize"), 1u);
    EXPECT_EQ(widget.hooks.back(), "Initialize 2");
    EXPECT_EQ(widget.GetGLContext()->GetFormat().samples, 2);
    EXPECT_EQ(widget.GetGLContext()->GetFormat().colorBits, 24);
    EXPECT_TRUE(m_system.IsWindow(second));
    EXPECT_EQ(m_windowGL.prepared.size(), 2u);
    EXPECT_EQ(m_windowGL.prepared.back().samples, 2);
}

// The driver could give two or four samples, yet a widget built with multisample off must neither
// ask for them nor remake its window.
TEST_F(GLWidgetBaseTest, MultisampleOffLeavesAnOfferedExtensionAlone)
{
    m_windowGL.device.Driver().sampleCounts = {2, 4};
    CHookWidget widget(false, m_windowGL.device);
    ASSERT_TRUE(Create(widget));
    EXPECT_EQ(m_windowGL.CountCalls("ChooseMultisampleFormat"), 0u);
    EXPECT_EQ(m_windowGL.CountCalls("CreateContext"), 1u);
    EXPECT_EQ(widget.Count("Release"), 0u);
    EXPECT_EQ(widget.Count("Initialize"), 1u);
}

TEST_F(GLWidgetBaseTest, FailedSecondCreationLeavesNoWindowNoContextAndNoInitialisation)
{
    m_windowGL.device.Driver().sampleCounts = {4};
    // The plain first context uses up the single allowed creation, so the failure falls on the
    // multisample context, after the first window has already been given up.
    m_windowGL.device.Driver().creationsAllowed = 1;
    CHookWidget widget(true, m_windowGL.device);
    EXPECT_FALSE(Create(widget));
    EXPECT_FALSE(widget.HasNativeHandle());
    EXPECT_EQ(widget.GetGLContext(), nullptr);
    EXPECT_EQ(widget.Count("Initialize"), 0u);
    EXPECT_EQ(widget.Count("Resize 1") + widget.Count("Paint"), 0u);
    // Each log entry ends in its context number, so a last character of '0' means that no context
    // was current. Releases may be logged here, but only in that state.
    for (const std::string& hook : widget.hooks)
        EXPECT_EQ(hook.back(), '0') << hook << ": no hook ran with a context";
    EXPECT_EQ(m_windowGL.device.Driver().liveContexts, 0);
}

TEST_F(GLWidgetBaseTest, PaintRunsBothPaintHooksThenSwapsAndAFailedMakeCurrentStillValidates)
{
    m_windowGL.device.Driver().extensions = "";
    CHookWidget widget(true, m_windowGL.device);
    ASSERT_TRUE(Create(widget));
    // Drops what creation logged, so the comparison below sees the paint alone.
    widget.hooks.clear();
    widget.InvalidateAll();
    m_system.UpdateWindow(widget.GetNativeHandle());
    EXPECT_EQ(widget.hooks, (std::vector<std::string>{"Paint 1", "Overlay 1"}));
    EXPECT_EQ(widget.overlayArea.width, 64);
    EXPECT_EQ(widget.overlayArea.height, 48);
    EXPECT_EQ(m_windowGL.CountCalls("Swap"), 1u);
    EXPECT_EQ(m_windowGL.device.Driver().currentContext, 0);

    // From here the context exists but cannot be made current. Neither paint hook may run, and the
    // swap count, which is cumulative, has to stay at the 1 reached above.
    widget.hooks.clear();
    m_windowGL.device.Driver().failMakeCurrent = true;
    widget.InvalidateAll();
    m_system.UpdateWindow(widget.GetNativeHandle());
    EXPECT_TRUE(widget.hooks.empty());
    EXPECT_EQ(m_windowGL.CountCalls("Swap"), 1u);
    // Either no update area is reported or it has no width. Under WM_PAINT rules an area left
    // invalid would keep asking for another paint, even though drawing keeps failing.
    Platform::Windowing::Rect update;
    EXPECT_FALSE(m_system.GetUpdateRect(widget.GetNativeHandle(), update) && update.Width() > 0)
        << "the update area is validated";
}

TEST_F(GLWidgetBaseTest, AHookThatClosesTheWindowLeavesNoSwapNoContextAndNoCurrentContext)
{
    enum class Close
    {
        TopLevel,
        OwnWindow,
    };
    const struct
    {
        const char* hook;
        Close close;
    } cases[] = {
        {"Paint", Close::TopLevel},
        {"Paint", Close::OwnWindow},
        {"Overlay", Close::TopLevel},
        {"Resize", Close::TopLevel},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(std::string(testCase.hook) + " closing " + std::to_string(static_cast<int>(testCase.close)));
        // A case that closes the top-level window leaves none for the next. The base SetUp is
        // called by name to rebuild it, because the fixture's own SetUp would also replace the
        // recording still in use.
        if (!m_system.IsWindow(m_top))
            GLWindowTest::SetUp();
        auto widget = std::make_unique<CHookWidget>(false, m_windowGL.device);
        ASSERT_TRUE(Create(*widget));
        // The recorder is shared by all four cases, so swaps are compared with this starting count
        // and not with zero.
        const std::size_t swaps = m_windowGL.CountCalls("Swap");
        // Kept apart from the widget, which no longer has a handle once its window is closed.
        const Platform::Windowing::WindowHandle window = widget->GetNativeHandle();
        widget->hooks.clear();
        // Armed only after creation, so a hook that runs while the window is being made cannot set
        // off the close.
        widget->actingHook = testCase.hook;
        // Captures by reference, which holds because the hook fires during the SetSize or
        // UpdateWindow call below, while the widget and the case are both in scope.
        widget->action = [&] {
            switch (testCase.close)
            {
            case Close::TopLevel:
                m_system.DestroyWindow(m_top);
                break;
            case Close::OwnWindow:
                widget->DestroyNative();
                break;
            }
        };
        if (std::string(testCase.hook) == "Resize")
        {
            widget->SetSize(C2DSize(80, 40));
        }
        else
        {
            widget->InvalidateAll();
            m_system.UpdateWindow(window);
        }
        EXPECT_FALSE(m_system.IsWindow(window));
        EXPECT_EQ(m_windowGL.CountCalls("Swap"), swaps) << "nothing is left to show";
        EXPECT_EQ(m_windowGL.device.Driver().liveContexts, 0);
        EXPECT_EQ(m_windowGL.device.Driver().currentContext, 0);
        // The widget object outlives its window, so it can still be asked: the context is gone and
        // was released exactly once, whichever window was closed.
        EXPECT_EQ(widget->GetGLContext(), nullptr);
        EXPECT_EQ(widget->Count("Release"), 1u);
        // Closing in "Paint" must keep the overlay from running at all, while closing in "Overlay"
        // has by then logged that one call. A resize never gets as far as painting.
        EXPECT_EQ(widget->Count("Overlay"), std::string(testCase.hook) == "Overlay" ? 1u : 0u)
            << "no overlay over a window that is gone";
        // Handles messages left over from the close while the widget still exists, before the next
        // case starts.
        Pump();
    }
}

TEST_F(GLWidgetBaseTest, ResizeRunsWithTheContextCurrent)
{
    CHookWidget widget(false, m_windowGL.device);
    ASSERT_TRUE(Create(widget));
    widget.hooks.clear();
    widget.SetSize(C2DSize(80, 40));
    // One size change gives exactly one hook call, with context 1 current, and the context is put
    // away again afterwards.
    EXPECT_EQ(widget.hooks, (std::vector<std::string>{"Resize 1"}));
    EXPECT_EQ(m_windowGL.device.Driver().currentContext, 0);
}

TEST_F(GLWidgetBaseTest, AfterDestructionNoContextRemainsButTheDriverTextsDo)
{
    CHookWidget widget(true, m_windowGL.device);
    ASSERT_TRUE(Create(widget));
    widget.hooks.clear();
    widget.DestroyNative();
    // Unlike the release of a window dropped during the multisample upgrade, an ordinary
    // destruction has its context current, so GL objects can still be deleted in the hook.
    EXPECT_EQ(widget.hooks, (std::vector<std::string>{"Release 1"}));
    EXPECT_EQ(widget.GetGLContext(), nullptr);
    EXPECT_EQ(m_windowGL.device.Driver().liveContexts, 0);
    // With no context left the driver can't be asked any more, so these texts must have been kept
    // from the time the context existed.
    EXPECT_STREQ(widget.GetVendor(), "Recorded vendor");
    EXPECT_STREQ(widget.GetRenderer(), "Recorded renderer");
    EXPECT_STREQ(widget.GetVersion(), "1.1 recorded");
    // A later creation starts afresh.
    ASSERT_TRUE(widget.CreateAsChild(*m_parent));
    EXPECT_NE(widget.GetGLContext(), nullptr);
}

// Notes which events fired, by name, in order.
class CEventLog final
{
public:
    class CEntry final : public Orvex::Core::ICommand
    {
    public:
        CEntry(std::vector<std::string>& log, std::string name) : m_log(log), m_name(std::move(name)) {}
        void Execute() override { m_log.push_back(m_name); }

    private:
        std::vector<std::string>& m_log;
        std::string m_name;
    };

    // Connects one entry to each of the view's eight events. Build it after setting up the view so
    // that setup changes are not logged, and let it go before the view, whose events its
    // destructor still uses.
    explicit CEventLog(COpenGLWidget& view)
    {
        Add(view.GetPositionXChangedEvent(), "px");
        Add(view.GetPositionYChangedEvent(), "py");
        Add(view.GetPositionZChangedEvent(), "pz");
        Add(view.GetRotationXChangedEvent(), "rx");
        Add(view.GetRotationYChangedEvent(), "ry");
        Add(view.GetRotationZChangedEvent(), "rz");
        Add(view.GetNavigationCapture().GetBeginCaptureEvent(), "begin");
        Add(view.GetNavigationCapture().GetEndCaptureEvent(), "end");
    }
    // Disconnects each entry before the member vector frees it, so no event is left pointing at a
    // deleted command.
    ~CEventLog()
    {
        for (auto& [event, entry] : m_entries)
            event->DisconnectAll(entry.get());
    }
    // Hands over the log and leaves it empty, so each call returns only what fired since the one
    // before. A bare call discards noise from setup.
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(m_log);
        return taken;
    }

private:
    void Add(Orvex::Core::IEventProvider& event, const char* name)
    {
        // The entry lives on the heap, so the reference given to the event stays good when the
        // vector grows and moves its elements.
        m_entries.emplace_back(&event, std::make_unique<CEntry>(m_log, name));
        event.Connect(*m_entries.back().second);
    }

    // Declared before the entries because they refer to it: members are destroyed in reverse
    // order, so the log outlives them.
    std::vector<std::string> m_log;
    std::vector<std::pair<Orvex::Core::IEventProvider*, std::unique_ptr<CEntry>>> m_entries;
};

class NavigationTest : public GLWidgetBaseTest
{
protected:
    // A failed assertion in here returns from this helper only; the calling test carries on after
    // it.
    void Make(C2DSize size)
    {
        m_view.SetWindowGL(&m_windowGL);
        m_view.SetSize(size);
        ASSERT_TRUE(m_view.CreateAsChild(*m_parent));
    }

    // As a member of the derived fixture it is destroyed before m_windowGL, whose address Make
    // gives it.
    COpenGLWidget m_view;
};

TEST_F(NavigationTest, WheelMovesAlongZWithinItsRangeInsideOneCapture)
{
    Make(C2DSize(64, 64));
    CEventLog events(m_view);
    struct Case
    {
        float from;
        int notches;
        bool shift;
        float to;
        std::vector<std::string> fired;
    };
    // A notch moves z by 0.3, or by 0.03 with shift: -2.0 with -3 notches gives -1.1 or -1.91.
    // Results are held between -10 and 0, so -9.5 with 7 notches would reach -11.6 and stops at
    // -10. In the last row z is already at the limit, so "pz" is missing although the capture
    // still begins and ends.
    const Case cases[] = {
        {-2.0f, -3, false, -1.1f, {"begin", "pz", "end"}},
        {-2.0f, -3, true, -1.91f, {"begin", "pz", "end"}},
        {-9.5f, 7, false, -10.0f, {"begin", "pz", "end"}},
        {0.0f, -2, false, 0.0f, {"begin", "end"}},
    };
    for (const Case& c : cases)
    {
        m_view.SetPositionZ(c.from);
        // Throws away whatever the setter above fired, so only the wheel's events are compared.
        events.Take();
        m_view.GetMouseTarget().OnMouseWheel(CFakeWheelEvent(c.notches, c.shift));
        EXPECT_NEAR(m_view.GetPositionZ(), c.to, 1e-6f) << c.from << " " << c.notches;
        EXPECT_EQ(events.Take(), c.fired) << c.from << " " << c.notches;
    }
}

TEST_F(NavigationTest, RotationSettersTakeDegreesAndFireOnlyOnChange)
{
    Make(C2DSize(64, 64));
    CEventLog events(m_view);
    m_view.SetRotationX(90.0f);
    EXPECT_NEAR(m_view.GetRotationX(), 90.0f, 1e-4f);
    // None of these three calls may fire: the angle is already 90, a NaN is ignored, and y is
    // already 0.
    m_view.SetRotationX(90.0f);
    m_view.SetRotationX(std::nanf(""));
    m_view.SetPositionY(0.0f);
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"rx"}));
    EXPECT_NEAR(m_view.GetRotationX(), 90.0f, 1e-4f);
}

TEST_F(NavigationTest, OnePixelWideViewOnlyFollowsThePointer)
{
    Make(C2DSize(1, 64));
    CEventLog events(m_view);
    auto& target = static_cast<COpenGLWidget::CMouseTarget&>(m_view.GetMouseTarget());
    target.OnLeftButtonDown(CFakeMouseEvent(0, 10));
    // Drops the "begin" of the button press.
    events.Take();
    EXPECT_TRUE(target.OnMouseDrag(CFakeMouseEvent(0, 30)));
    EXPECT_TRUE(target.OnMouseDrag(CFakeMouseEvent(0, 40, {3})));
    // Both drags are accepted but turn and move nothing, since a view one pixel wide gives no
    // usable scale. The pointer is still tracked, so the last position reaches y = 40.
    EXPECT_TRUE(events.Take().empty());
    EXPECT_EQ(target.GetLastPosition().y, 40);
    target.OnLeftButtonUp(CFakeMouseEvent(0, 40));
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"end"}));
}

TEST_F(NavigationTest, RightClickDuringADragResetsEndsTheCaptureAndTheReleaseFiresNothing)
{
    Make(C2DSize(64, 64));
    m_view.SetDefaultPositionZ(-2.0f);
    m_view.SetDefaultRotationY(30.0f);
    // These changes come before the event log exists, so they are not in it; they give the reset
    // something to undo.
    m_view.SetPositionX(0.5f);
    m_view.SetRotationZ(45.0f);
    CEventLog events(m_view);
    auto& target = static_cast<COpenGLWidget::CMouseTarget&>(m_view.GetMouseTarget());
    target.OnLeftButtonDown(CFakeMouseEvent(10, 10));
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"begin"}));
    target.OnRightButtonDown(CFakeMouseEvent(10, 10, {}, {0, 1}));
    // The reset fires all six events, including "py" and "rx" for values this test never changed.
    // That differs from the single setters, which stay silent without a change.
    EXPECT_EQ(events.Take(), (std::vector<std::string>{"px", "py", "pz", "rx", "ry", "rz", "end"}));
    EXPECT_EQ(m_view.GetPositionX(), 0.0f);
    EXPECT_EQ(m_view.GetPositionZ(), -2.0f);
    EXPECT_NEAR(m_view.GetRotationY(), 30.0f, 1e-4f);
    EXPECT_EQ(m_view.GetRotationZ(), 0.0f);
    EXPECT_TRUE(target.IsDragging()) << "the drag goes on without capture";
    target.OnLeftButtonUp(CFakeMouseEvent(10, 10));
    // The right click has already ended the capture, so the release only finishes the drag; a
    // second "end" would leave listeners with unpaired events.
    EXPECT_TRUE(events.Take().empty());
    EXPECT_FALSE(target.IsDragging());
}

TEST_F(NavigationTest, ViewStateGoesToGLInTheOrderOfTheTransform)
{
    Make(C2DSize(64, 64));
    // A view of no height still gets a finite projection.
    m_view.SetSize(C2DSize(64, 0));
    const std::vector<GLCall> perspective = m_gl.Only("Perspective");
    ASSERT_FALSE(perspective.empty());
    // The aspect is 64 / 1, because a height of 0 counts as one pixel.
    EXPECT_EQ(perspective.back().args[1], 64.0);
    // The near plane is a float widened to double, which is not equal to the double 0.1, so the
    // expected value takes the same route.
    EXPECT_EQ(perspective.back().args[2], static_cast<double>(0.1f));
    m_gl.calls.clear();
    m_view.SetPositionZ(-2.0f);
    m_view.SetScaleX(2.0f);
    m_view.InvalidateAll();
    m_system.UpdateWindow(m_view.GetNativeHandle());
    // GL applies the last transform issued to the vertices first, so this order scales the object,
    // then turns it, then moves it. Swapping calls would, for example, scale the distance as well.
    EXPECT_EQ(m_gl.StateCalls(), (std::vector<std::string>{"Clear", "MatrixMode", "PushMatrix", "LoadIdentity",
                                                            "Translatef", "MultMatrixf", "Scalef", "PopMatrix"}));
    EXPECT_EQ(m_gl.Only("Translatef")[0].args, (std::vector<double>{0, 0, -2}));
    EXPECT_EQ(m_gl.Only("Scalef")[0].args, (std::vector<double>{2, 1, 1}));
}

} // namespace
} // namespace OrvexTest
