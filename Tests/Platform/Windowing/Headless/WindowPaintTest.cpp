/*
 * Exercises how the headless window system paints, erases, captures and prints windows. Most tests
 * make windows whose class background is a plain colour, pump the queue so the paints happen, then
 * read pixels out of a captured image or count the messages a probe saw. The fixture keeps the
 * top-level windows it makes and destroys them before their classes are unregistered. The child
 * printing test instead logs to a list shared by a window procedure and an origin shift function,
 * because the order of the calls is what it checks.
 */
#include "Platform/Windowing/Headless/HeadlessBackend.h"

#include "Platform/Windowing/CapturedImage.h"
#include "Platform/Windowing/PaintInfo.h"
#include "Platform/Windowing/WindowBackendChoice.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowingTestSupport.h"

#include <cairo.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace Platform::Windowing::Testing
{
namespace
{

// Runs during static initialisation, ahead of the test registrations further down, so the backend
// is chosen before a fixture here is built.
const bool g_paintHeadlessInstalled = InstallWindowBackend(&HeadlessBackend::Create);

// Class colours hold red in the lowest byte, while captured pixels are ARGB. So kRed, 0x0000FF,
// reads back as 0xFFFF0000, and kBlue, 0xFF0000, as 0xFF0000FF.
constexpr std::uint32_t kRed = 0x0000FF;   // 0x00BBGGRR
constexpr std::uint32_t kGreen = 0x00FF00;
constexpr std::uint32_t kBlue = 0xFF0000;

// Both recorders below are handed over as plain function pointers and can capture nothing, so they
// meet in this one list. It outlives a test, which is why the test clears it before each print.
std::vector<std::string>& PaintTestPrintEvents()
{
    static std::vector<std::string> events;
    return events;
}

// Logs the context and offset it is given, such as "shift 77 30,5", and moves nothing. The order
// of these entries among the "client" ones is what the print test compares.
bool PaintTestRecordingShift(WParam context, std::int32_t dx, std::int32_t dy)
{
    PaintTestPrintEvents().push_back("shift " + std::to_string(context) + " " + std::to_string(dx) + "," +
                                     std::to_string(dy));
    return true;
}

// Logs the window's text on WM_PRINTCLIENT and still passes every message on. WM_PRINT must reach
// the default procedure, since that is what sends WM_PRINTCLIENT and walks the children.
LResult PaintTestPrintProcedure(WindowHandle window, MessageId id, WParam wParam, LParam lParam)
{
    if (id == WM_PRINTCLIENT)
    {
        PaintTestPrintEvents().push_back("client " + WindowSystem::Instance().GetWindowText(window));
    }
    return WindowSystem::DefaultProcedure(window, id, wParam, lParam);
}

class WindowPaint : public WindowingTest
{
protected:
    // Windows go before the classes they were made from, and the base teardown comes last because
    // m_system is still in use here. A test need not have registered all three names; the result
    // of unregistering is ignored.
    void TearDown() override
    {
        for (const WindowHandle window : m_tops)
        {
            m_system.DestroyWindow(window);
        }
        for (const char* name : {"HalvaneTestRed", "HalvaneTestGreen", "HalvaneTestBlue"})
        {
            m_system.UnregisterWindowClass(name);
        }
        WindowingTest::TearDown();
    }

    // Registers a class that paints nothing but its background and reports to the probe. It
    // returns the name it was given, so the call can stand as an argument of MakeFilled.
    const char* FilledClass(const char* name, std::uint32_t colour)
    {
        WindowClass filled{name, &ProbeProcedure};
        filled.background = colour;
        m_system.RegisterWindowClass(filled);
        return name;
    }

    // Only windows without a parent are remembered for TearDown; children are left to go with
    // their parent. A child's rectangle is relative to its parent, and a style of 0 makes a hidden
    // window.
    WindowHandle MakeFilled(Probe& probe, const char* className, Rect rect, WindowHandle parent,
                            std::uint32_t style = WS_VISIBLE)
    {
        const WindowHandle window = MakeWindowAt(className, &probe, rect, parent, style);
        if (!parent)
        {
            m_tops.push_back(window);
        }
        return window;
    }

    // Paints arrive as messages, so pixels and counts are only worth reading after this has
    // emptied the queue.
    void Pump()
    {
        Message message;
        while (m_system.Peek(message, PeekMode::Remove))
        {
            m_system.Dispatch(message);
        }
    }

    // A test that destroys its top-level windows itself clears this list, so TearDown does not
    // destroy them again.
    std::vector<WindowHandle> m_tops;
};

// The lower child covers 5 to 25 on both axes and the upper one 15 to 60, so (20, 20) lies in both
// and shows which is in front. The upper one reaches past the 40 by 30 parent, yet the image keeps
// the parent's size.
TEST_F(WindowPaint, CaptureComposesVisibleChildrenInZOrderClippedToTheParent)
{
    Probe& probe = NewProbe();
    const WindowHandle top = MakeFilled(probe, FilledClass("HalvaneTestRed", kRed), Rect{300, 200, 340, 230}, {});
    const char* green = FilledClass("HalvaneTestGreen", kGreen);
    const char* blue = FilledClass("HalvaneTestBlue", kBlue);
    const WindowHandle lower = MakeFilled(probe, green, Rect{5, 5, 25, 25}, top);
    const WindowHandle upper = MakeFilled(probe, blue, Rect{15, 15, 60, 60}, top); // overhangs the parent
    // It would cover (1, 1), so the red sample there proves that hidden children are left out.
    MakeFilled(probe, blue, Rect{0, 0, 5, 5}, top, 0);                                // hidden
    // A child made later starts below its earlier siblings, so the upper one has to be raised
    // before it can cover the lower one.
    m_system.SetWindowPos(upper, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Pump();

    CapturedImage image;
    ASSERT_TRUE(m_system.CaptureWindow(top, image));
    ASSERT_EQ(image.width, 40);
    ASSERT_EQ(image.height, 30);
    struct Sample
    {
        Point at;
        std::uint32_t argb;
    };
    // Points are relative to the captured window. (30, 6) is right of the lower child and above
    // the upper one, so the parent shows through.
    const Sample samples[] = {
        {{1, 1}, 0xFFFF0000},   // the parent
        {{6, 6}, 0xFF00FF00},   // the lower child
        {{20, 20}, 0xFF0000FF}, // the upper child covers the lower one
        {{39, 29}, 0xFF0000FF}, // up to the parent's edge
        {{30, 6}, 0xFFFF0000},
    };
    for (const Sample& sample : samples)
    {
        EXPECT_EQ(image.At(sample.at.x, sample.at.y), sample.argb) << sample.at.x << "," << sample.at.y;
    }

    // Moving the upper child below the lower one shows the lower one again.
    m_system.SetWindowPos(upper, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // Nothing is pumped after the reordering: the capture follows the stacking at the moment it is
    // asked, using what the children have already painted.
    ASSERT_TRUE(m_system.CaptureWindow(top, image));
    EXPECT_EQ(image.At(20, 20), 0xFF00FF00u);
    EXPECT_TRUE(m_system.IsWindow(lower));
}

TEST_F(WindowPaint, AWindowsOwnBackgroundReplacesItsClassesAndRepaintsIt)
{
    Probe& probe = NewProbe();
    const char* red = FilledClass("HalvaneTestRed", kRed);
    const WindowHandle window = MakeFilled(probe, red, Rect{0, 0, 30, 20}, {});
    const WindowHandle sibling = MakeFilled(probe, red, Rect{40, 0, 70, 20}, {});
    Pump();
    CapturedImage image;
    ASSERT_TRUE(m_system.CaptureWindow(window, image));
    ASSERT_EQ(image.At(29, 19), 0xFFFF0000u);

    // Its colour alone; the class and the other window of it keep theirs.
    EXPECT_TRUE(m_system.SetBackground(window, kBlue));
    // The test invalidates nothing itself, so the repaint carried out here has to come from
    // SetBackground.
    Pump();
    ASSERT_TRUE(m_system.CaptureWindow(window, image));
    EXPECT_EQ(image.At(0, 0), 0xFF0000FFu);
    EXPECT_EQ(image.At(29, 19), 0xFF0000FFu);
    ASSERT_TRUE(m_system.CaptureWindow(sibling, image));
    EXPECT_EQ(image.At(0, 0), 0xFFFF0000u);

    // Neither an empty handle nor one with all bits set names a window, and both are refused.
    EXPECT_FALSE(m_system.SetBackground(WindowHandle(), kBlue));
    EXPECT_FALSE(m_system.SetBackground(WindowHandle::FromValue(~0ull), kBlue));
}

TEST_F(WindowPaint, BeginPaintHandsTheSurfaceAndRegionAndErasesWithTheClassBackground)
{
    Probe& probe = NewProbe();
    const WindowHandle window = MakeFilled(probe, FilledClass("HalvaneTestGreen", kGreen), Rect{0, 0, 50, 40}, {});
    // Gets the first full paint out of the way. Its erase is the first of the two counted below,
    // and without it the bounds seen later would be the whole client area instead of the small
    // one.
    Pump();
    const Rect area{10, 5, 20, 15};
    PaintInfo seen;
    // Copies the paint's details into a variable that outlives the message. Returning nothing for
    // other messages leaves them to their usual handling, which includes the erase.
    probe.SetHandler([&](WindowHandle w, MessageId id, WParam, LParam) -> std::optional<LResult> {
        if (id != WM_PAINT)
        {
            return std::nullopt;
        }
        m_system.BeginPaint(w, seen);
        m_system.EndPaint(w, seen);
        return 0;
    });
    m_system.InvalidateRect(window, &area, true);
    Pump();
    EXPECT_NE(seen.surface, nullptr);
    EXPECT_EQ(seen.bounds, area);
    EXPECT_FALSE(seen.erase) << "the class background erased it";
    EXPECT_EQ(probe.Count(WM_ERASEBKGND), 2u);

    // Without erase asked, no WM_ERASEBKGND.
    m_system.InvalidateRect(window, &area, false);
    // The count stays at 2: one erase from the first paint and one from the invalidation that
    // asked for it.
    Pump();
    EXPECT_EQ(probe.Count(WM_ERASEBKGND), 2u);
}

// Two invalidations of different places before one paint: the paint
// erases when either asked for it, whatever their order.
TEST_F(WindowPaint, AnEraseAskedByAnyInvalidationSurvivesUntilThePaint)
{
    Probe& probe = NewProbe();
    const WindowHandle window = MakeFilled(probe, FilledClass("HalvaneTestGreen", kGreen), Rect{0, 0, 50, 40}, {});
    Pump();
    struct Case
    {
        bool firstErases;
        bool secondErases;
        std::size_t erases;
    };
    // Asking twice still gives one erase, because both invalidations are served by the same paint.
    const Case cases[] = {{true, false, 1}, {false, true, 1}, {true, true, 1}, {false, false, 0}};
    // The two places do not touch, so the erase request has to survive the joining of separate
    // areas.
    const Rect first{0, 0, 10, 10};
    const Rect second{30, 20, 40, 30};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.firstErases) + " then " + std::to_string(c.secondErases));
        // The probe counts from its creation, so each case compares against the count at its own
        // start.
        const std::size_t before = probe.Count(WM_ERASEBKGND);
        m_system.InvalidateRect(window, &first, c.firstErases);
        m_system.InvalidateRect(window, &second, c.secondErases);
        Pump();
        EXPECT_EQ(probe.Count(WM_ERASEBKGND) - before, c.erases);
    }
}

// A child whose image is opaque hides its parent, whose erase leaves the
// child's place alone until the child leaves it.
TEST_F(WindowPaint, AnOpaqueChildsParentErasesItsPlaceOnlyOnceItLeaves)
{
    struct Case
    {
        const char* name;
        std::function<void(WindowSystem&, WindowHandle)> leave;
    };
    const Case cases[] = {
        {"hidden", [](WindowSystem& system, WindowHandle child) { system.ShowWindow(child, false); }},
        {"moved",
         [](WindowSystem& system, WindowHandle child) {
             // Moves the 10 by 10 child from (5, 5) to (20, 5), which uncovers (8, 8), the pixel
             // watched below. SWP_NOZORDER makes the HWND_TOP argument irrelevant.
             system.SetWindowPos(child, HWND_TOP, 20, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
         }},
        {"made transparent", [](WindowSystem& system, WindowHandle child) { system.SetOpaqueImage(child, false); }},
        {"destroyed", [](WindowSystem& system, WindowHandle child) { system.DestroyWindow(child); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Each way of leaving gets new probes, windows and classes, so no pixel painted in one
        // pass can satisfy the next.
        Probe& topProbe = NewProbe();
        Probe& childProbe = NewProbe();
        const WindowHandle top = MakeFilled(topProbe, FilledClass("HalvaneTestRed", kRed), Rect{300, 200, 340, 230},
                                            {}, WS_VISIBLE | WS_CLIPCHILDREN);
        const WindowHandle child =
            MakeFilled(childProbe, FilledClass("HalvaneTestGreen", kGreen), Rect{5, 5, 15, 15}, top);
        // Opaque before either paints: the top's image under the child is
        // never erased.
        ASSERT_TRUE(m_system.SetOpaqueImage(child, true));

        // The top's pixel under the child, read during its paints.
        std::uint32_t underChild = 0;
        // Reads the pixel between BeginPaint, which does the erasing, and EndPaint, so it sees the
        // parent's own surface rather than the composed picture.
        topProbe.SetHandler([&](WindowHandle w, MessageId id, WParam, LParam) -> std::optional<LResult> {
            if (id != WM_PAINT)
                return std::nullopt;
            PaintInfo paint;
            m_system.BeginPaint(w, paint);
            auto* surface = static_cast<cairo_surface_t*>(paint.surface);
            // Cairo requires a flush before the pixels of an image surface are read directly.
            cairo_surface_flush(surface);
            // Row 8, column 8, at four bytes a pixel. The child covers 5 to 15 on both axes, so
            // this point is under it.
            std::memcpy(&underChild,
                        cairo_image_surface_get_data(surface) + 8 * cairo_image_surface_get_stride(surface) + 8 * 4,
                        4);
            m_system.EndPaint(w, paint);
            return 0;
        });
        cairo_format_t childFormat = CAIRO_FORMAT_INVALID;
        childProbe.SetHandler([&](WindowHandle w, MessageId id, WParam, LParam) -> std::optional<LResult> {
            if (id != WM_PAINT)
                return std::nullopt;
            PaintInfo paint;
            m_system.BeginPaint(w, paint);
            childFormat = cairo_image_surface_get_format(static_cast<cairo_surface_t*>(paint.surface));
            m_system.EndPaint(w, paint);
            return 0;
        });
        Pump();
        // A format without alpha: an opaque child's surface has no transparency to blend with the
        // parent.
        EXPECT_EQ(childFormat, CAIRO_FORMAT_RGB24);
        EXPECT_EQ(underChild, 0u) << "the parent's erase passed the child by";
        CapturedImage image;
        ASSERT_TRUE(m_system.CaptureWindow(top, image));
        // The capture is green here although the parent's own pixel was never filled, as the child
        // covers it.
        EXPECT_EQ(image.At(8, 8), 0xFF00FF00u);
        EXPECT_EQ(image.At(1, 1), 0xFFFF0000u);

        c.leave(m_system, child);
        Pump();
        EXPECT_EQ(underChild, 0xFFFF0000u) << "erased once uncovered";
        // The "destroyed" case has already removed the child; the other three still have one.
        if (m_system.IsWindow(child))
            m_system.DestroyWindow(child);
        // The handlers refer to variables of this pass, so they are dropped before those go out of
        // scope.
        topProbe.SetHandler(nullptr);
        childProbe.SetHandler(nullptr);
        m_system.DestroyWindow(top);
        m_tops.clear();
        // Lets the next pass register the same names afresh.
        m_system.UnregisterWindowClass("HalvaneTestRed");
        m_system.UnregisterWindowClass("HalvaneTestGreen");
    }
}

TEST_F(WindowPaint, CaptureDrawsTheFramesOfChildren)
{
    Probe& probe = NewProbe();
    const WindowHandle top = MakeFilled(probe, FilledClass("HalvaneTestRed", kRed), Rect{300, 200, 360, 260}, {});
    const WindowHandle child =
        MakeFilled(probe, FilledClass("HalvaneTestGreen", kGreen), Rect{10, 10, 50, 50}, top, WS_VISIBLE | WS_BORDER);
    // The border takes one pixel and the client edge two, so the 40 wide child keeps 40 - 2 * 3 =
    // 34 for its client area.
    ASSERT_TRUE(m_system.SetExStyle(child, m_system.GetExStyle(child) | WS_EX_CLIENTEDGE));
    Rect client;
    ASSERT_TRUE(m_system.GetClientRect(child, client));
    EXPECT_EQ(client.Width(), 34) << "three pixels of frame on each side";
    m_system.InvalidateRect(child, nullptr, true);
    Pump();

    CapturedImage image;
    ASSERT_TRUE(m_system.CaptureWindow(top, image));
    // The expected points and colours are shared test data, so the rectangles, styles and colours
    // above must stay in step with them.
    for (const FramedChildSample& sample : FramedChildSamples())
    {
        EXPECT_EQ(image.At(sample.at.x, sample.at.y), sample.argb) << sample.at.x << "," << sample.at.y;
    }
}

TEST_F(WindowPaint, DefaultPrintErasesThenPrintsTheClientArea)
{
    Probe& probe = NewProbe();
    const WindowHandle window = MakeFilled(probe, FilledClass("HalvaneTestRed", kRed), Rect{0, 0, 10, 10}, {});
    // Creating the window already logged messages; only those from here on belong to the print.
    const std::size_t before = probe.Log().size();
    m_system.Send(window, WM_PRINT, 0, PRF_ERASEBKGND | PRF_CLIENT);
    const auto log = probe.Log();
    std::vector<MessageId> ids;
    for (std::size_t i = before; i < log.size(); ++i)
    {
        ids.push_back(log[i].id);
    }
    // WM_PRINT comes first because the other two are sent from inside its default handling.
    EXPECT_EQ(ids, (std::vector<MessageId>{WM_PRINT, WM_ERASEBKGND, WM_PRINTCLIENT}));
    m_system.ShowWindow(window, false);
    m_system.Send(window, WM_PRINT, 0, PRF_CHECKVISIBLE | PRF_CLIENT);
    // The single WM_PRINTCLIENT is the one from the first print; the hidden window added none.
    EXPECT_EQ(probe.Count(WM_PRINTCLIENT), 1u) << "a hidden window is not printed when asked to check";
}

// "second" lies below "first", so it is printed before it. Each child is wrapped in a shift to its
// place and an equal shift back, and "inner" moves by 1,2 on top of the 10,20 of "first", so the
// offsets nest and sum to zero.
TEST_F(WindowPaint, DefaultPrintPrintsVisibleChildrenBottomFirstInPlace)
{
    ASSERT_TRUE(m_system.RegisterWindowClass(WindowClass{"HalvaneTestPrinted", &PaintTestPrintProcedure}));
    const auto make = [&](const char* name, Rect rect, WindowHandle parent, std::uint32_t style = WS_VISIBLE) {
        const WindowHandle window = MakeWindowAt("HalvaneTestPrinted", nullptr, rect, parent, style);
        m_system.SetWindowText(window, name);
        if (!parent)
        {
            m_tops.push_back(window);
        }
        return window;
    };
    const WindowHandle top = make("top", Rect{100, 100, 200, 200}, {});
    // Children made later go below the earlier ones: "first" is on top.
    const WindowHandle first = make("first", Rect{10, 20, 40, 50}, top);
    make("inner", Rect{1, 2, 5, 6}, first);
    make("second", Rect{30, 5, 60, 25}, top);
    make("hidden", Rect{0, 0, 5, 5}, top, 0);

    PaintTestPrintEvents().clear();
    // The shift function is set on the class, not on one window system, so it stays in force until
    // the call with nullptr below.
    WindowSystem::SetPrintOriginShift(&PaintTestRecordingShift);
    // The recorder echoes 77, which shows that the context given to WM_PRINT reaches the shift
    // function unchanged.
    m_system.Send(top, WM_PRINT, 77, PRF_CLIENT | PRF_CHILDREN);
    EXPECT_EQ(PaintTestPrintEvents(), (std::vector<std::string>{
                                          "client top",
                                          "shift 77 30,5",
                                          "client second",
                                          "shift 77 -30,-5",
                                          "shift 77 10,20",
                                          "client first",
                                          "shift 77 1,2",
                                          "client inner",
                                          "shift 77 -1,-2",
                                          "shift 77 -10,-20",
                                      }));

    // Without a way to move the context's origin, children are left out
    // rather than drawn at the parent's origin.
    PaintTestPrintEvents().clear();
    WindowSystem::SetPrintOriginShift(nullptr);
    m_system.Send(top, WM_PRINT, 77, PRF_CLIENT | PRF_CHILDREN);
    EXPECT_EQ(PaintTestPrintEvents(), (std::vector<std::string>{"client top"}));
    // The class is not among those TearDown unregisters, so the test destroys its windows and then
    // removes the class itself.
    m_system.DestroyWindow(top);
    m_tops.clear();
    EXPECT_TRUE(m_system.UnregisterWindowClass("HalvaneTestPrinted"));
}

} // namespace
} // namespace Platform::Windowing::Testing
