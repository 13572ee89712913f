/*
 * Exercises light widgets without a real window: the child tree, invalidation, painting, input
 * targets, drag and drop registrations and a few simple widgets. Paint tests draw a tree through
 * its root's recursive graphics into a cairo image in memory and then read single pixels or
 * compare whole pictures. Other tests connect small commands to a widget's events and count or log
 * what is raised. Where an input manager is needed, a recording double is given to the root with
 * SetHost, and widgets below the root reach it through the tree. Children mostly live on the stack
 * and are added as not owned.
 */
#include "Orvex/GUI/CLightWidget.h"

#include "LightWidgetDoubles.h"
#include "Orvex/Core/C2DRectangle.h"
#include "Orvex/GUI/CDummyEvent.h"
#include "Orvex/GUI/CTranslatedMouseEvent.h"
#include "Orvex/GUI/CWin32KeyEvent.h"
#include "Orvex/GUI/CWin32MouseEvent.h"
#include "Orvex/GUI/CWin32NativeEvent.h"
#include "Orvex/GUI/IKeyEventFilter.h"
#include "Orvex/GUI/LightWidgets/CBitmapLightWidget.h"
#include "Orvex/GUI/LightWidgets/CTextLightWidget.h"
#include "Orvex/GUI/Win32EventDecoding.h"
#include "Orvex/Graphics/CairoDrawSurface.h"
#include "Orvex/Graphics/DrawingFunctions.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/VirtualKeys.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace OrvexTest
{
namespace
{

namespace W = Platform::Windowing;
using Orvex::Core::C2DPoint;
using Orvex::Core::C2DRectangle;
using Orvex::Core::C2DSize;
using Orvex::Core::C2DVector;
using Orvex::GUI::CLightWidget;
using Orvex::GUI::ILightWidget;
using Orvex::GUI::IWidgetBase;

// Lists the children in the order they are painted, the backmost first. The iterator comes back as
// a raw pointer that the caller must free, hence the unique_ptr; a widget without children gives
// an empty vector.
std::vector<ILightWidget*> ChildrenOf(ILightWidget& widget)
{
    std::vector<ILightWidget*> children;
    std::unique_ptr<ILightWidget::IChildIterator> iterator(widget.CreateChildIterator());
    for (iterator->First(); !iterator->IsDone(); iterator->Next())
        children.push_back(iterator->GetValue());
    return children;
}

// A cairo image the size of a tree, drawn through the recursive graphics.
class CCanvas
{
public:
    // A new ARGB32 image starts fully transparent, so a pixel value of 0 means that nothing was
    // drawn there. The tests rely on this to find clipped areas.
    CCanvas(int width, int height)
        : m_image(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)), m_context(cairo_create(m_image)),
          m_surface(m_context)
    {
    }
    ~CCanvas()
    {
        cairo_destroy(m_context);
        cairo_surface_destroy(m_image);
    }
    Orvex::Graphics::IDrawSurface& Surface() { return m_surface; }
    void Clear()
    {
        cairo_save(m_context);
        cairo_set_operator(m_context, CAIRO_OPERATOR_CLEAR);
        cairo_paint(m_context);
        cairo_restore(m_context);
    }
    // 0xAARRGGBB, premultiplied.
    std::uint32_t Pixel(int x, int y)
    {
        // Cairo may still hold drawing back, so the image must be flushed before its memory is
        // read directly.
        cairo_surface_flush(m_image);
        const unsigned char* data = cairo_image_surface_get_data(m_image);
        const int stride = cairo_image_surface_get_stride(m_image);
        // The stride is in bytes and may exceed width * 4, so a row is found by the stride and a
        // column by 4 bytes a pixel. ARGB32 is stored as a native 32-bit word, which makes the
        // value independent of byte order. Nothing checks the range: x and y must lie inside the
        // image.
        return *reinterpret_cast<const std::uint32_t*>(data + y * stride + x * 4);
    }

private:
    // Members are initialised in the order they are declared: the context is made from the image
    // and the draw surface from the context. Reordering them would use a member before it is set.
    cairo_surface_t* m_image;
    cairo_t* m_context;
    Orvex::Graphics::CairoDrawSurface m_surface;
};

constexpr std::uint32_t kOpaqueRed = 0xFFFF0000;
constexpr std::uint32_t kOpaqueBlue = 0xFF0000FF;

// The point (30, 40) moved by (-10, 5) gives (20, 45), while buttons are still read from the
// source, with the right one as button 1 and the left as button 0. The native event is passed on
// by address, not copied.
TEST(LightWidgetEventsTest, TranslatedEventMovesOnlyThePositionAndDummyEventIsAllZero)
{
    W::WParam buttons = W::MK_RBUTTON;
    Orvex::GUI::CWin32NativeEvent native(W::WindowHandle(), W::WM_MOUSEMOVE, buttons, PointParameter(30, 40));
    const Orvex::GUI::CWin32MouseEvent source(native);
    const Orvex::GUI::Private::CTranslatedMouseEvent moved(source, C2DVector(-10, 5));
    EXPECT_EQ(moved.GetPosition(), C2DPoint(20, 45));
    EXPECT_TRUE(moved.IsButtonDown(1));
    EXPECT_FALSE(moved.IsButtonDown(0));
    EXPECT_TRUE(moved.IsAnyButtonDown());
    EXPECT_EQ(&moved.GetNativeEvent(), &native);

    Orvex::GUI::Private::CDummyEvent dummy;
    // A result set on the dummy is dropped: GetResult still answers 0 below.
    dummy.SetResult(7);
    EXPECT_EQ(dummy.GetMessage(), 0u);
    EXPECT_EQ(dummy.GetWParam(), 0u);
    EXPECT_EQ(dummy.GetLParam(), 0);
    EXPECT_FALSE(dummy.GetHandle());
    EXPECT_EQ(dummy.GetResult(), 0);
    // The dummy serves as its own native event, so a caller gets a usable reference without a real
    // message behind it.
    EXPECT_EQ(&dummy.GetNativeEvent(), &dummy);
}

TEST(LightWidgetTreeTest, ChildListKeepsPaintOrderThroughAddsMovesAndRemovals)
{
    CFillWidget root(C2DSize(100, 100));
    CFillWidget a(C2DSize(10, 10));
    CFillWidget b(C2DSize(10, 10));
    CFillWidget stranger(C2DSize(10, 10));
    // On the heap because it is later added as owned; the other widgets live on the stack.
    auto* c = new CFillWidget(C2DSize(10, 10));
    root.AddChild(&a, false, nullptr);
    root.AddChild(&b, false, nullptr);
    EXPECT_EQ(a.GetParentLightWidget(), &root);

    // Re-added: same place, now owned (taken back below).
    root.AddChild(&a, true, nullptr);
    EXPECT_EQ(ChildrenOf(root), (std::vector<ILightWidget*>{&a, &b}));
    // Removing also ends the ownership that the second add gave the root, which must not delete a
    // widget on the stack. A second removal finds nothing and answers false.
    EXPECT_TRUE(root.RemoveChild(&a));
    EXPECT_FALSE(root.RemoveChild(&a));
    EXPECT_EQ(a.GetParentLightWidget(), nullptr);

    // Above a sibling: right after it; above a stranger: at the end.
    root.AddChild(&a, false, &b);
    root.AddChild(c, true, &stranger);
    // The list held only b. Widget a went in right after b, and c went to the end because the
    // stranger it was to stand above is not a child of root.
    EXPECT_EQ(ChildrenOf(root), (std::vector<ILightWidget*>{&b, &a, c}));
    // Removal hands back even an owned child alive, as c is added again at once, this time between
    // b and a.
    root.RemoveChild(c);
    root.AddChild(c, true, &b);
    EXPECT_EQ(ChildrenOf(root), (std::vector<ILightWidget*>{&b, c, &a}));

    b.BringToFront();
    EXPECT_EQ(ChildrenOf(root), (std::vector<ILightWidget*>{c, &a, &b}));
    // A widget without a parent has no list to be reordered in, so this must simply do nothing.
    root.BringToFront();
    EXPECT_EQ(root.GetParentLightWidget(), nullptr);

    // A tree never takes in its own ancestor.
    a.AddChild(&root, false, nullptr);
    c->SetParent(c, false, nullptr);
    // Both refused calls, the root under its own child and c under itself, must leave the existing
    // links as they were. A cycle would keep walks up or down the tree from ending.
    EXPECT_EQ(root.GetParentLightWidget(), nullptr);
    EXPECT_EQ(c->GetParentLightWidget(), &root);

    // Setting the parent directly inserts the record too.
    stranger.SetParent(&a, false, nullptr);
    EXPECT_EQ(ChildrenOf(a), (std::vector<ILightWidget*>{&stranger}));

    // The reverse walk.
    std::unique_ptr<ILightWidget::IChildIterator> walk(root.CreateChildIterator());
    std::vector<ILightWidget*> reversed;
    // IsDone ends the walk in this direction too, when Previous steps past the first child.
    for (walk->Last(); !walk->IsDone(); walk->Previous())
        reversed.push_back(walk->GetValue());
    EXPECT_EQ(reversed, (std::vector<ILightWidget*>{&b, &a, c}));
    a.RemoveAllChildren();
    root.RemoveAllChildren();
    EXPECT_TRUE(ChildrenOf(root).empty());
}

// The child is added as not owned, so the test may delete it itself. Its destructor has to clear
// both the parent's record and the manager's focus, since either would otherwise keep a pointer to
// freed memory.
TEST(LightWidgetTreeTest, DeletingAnAttachedChildTakesItOutOfItsParent)
{
    CFillWidget root(C2DSize(40, 40), 0.0, 0.0, 1.0);
    CRecordingInputManager manager;
    root.SetHost(nullptr, &manager);
    auto* child = new CFillWidget(C2DSize(20, 20));
    root.AddChild(child, false, nullptr);
    // The child was given no manager of its own, so the request has to travel through the root to
    // the manager set there.
    child->SetFocus(true);
    ASSERT_EQ(manager.focus, child);
    delete child;
    EXPECT_TRUE(ChildrenOf(root).empty());
    EXPECT_EQ(manager.focus, nullptr);

    CCanvas canvas(40, 40);
    // Drawing and hit testing walk the children, so a leftover record would be used here. The
    // point (5, 5) lay under the 20 x 20 child and now shows the root's own blue.
    root.GetRecursiveGraphics().Draw(canvas.Surface());
    EXPECT_EQ(canvas.Pixel(5, 5), kOpaqueBlue);
    EXPECT_TRUE(root.GetRecursiveGraphics().HitTest(C2DPoint(5, 5)));
}

// The child starts at x = 40 in a root 50 wide, so only its first 10 columns can show. Its area
// (0, 0, 20, 5) becomes (40, 10, 20, 5) in the root and is cut to a width of 10.
TEST(LightWidgetTreeTest, InvalidationClimbsClippedToTheParentAndAHiddenWidgetKeepsItLocal)
{
    CFillWidget root(C2DSize(50, 50));
    CFillWidget child(C2DSize(30, 30));
    child.SetPosition(C2DPoint(40, 10));
    root.AddChild(&child, false, nullptr);
    std::vector<C2DRectangle> rootRects;
    std::vector<C2DRectangle> childRects;
    auto recordRoot = [&](const C2DRectangle& r) { rootRects.push_back(r); };
    auto recordChild = [&](const C2DRectangle& r) { childRects.push_back(r); };
    CCallArgCommand<const C2DRectangle&, decltype(recordRoot)> rootCommand(recordRoot);
    CCallArgCommand<const C2DRectangle&, decltype(recordChild)> childCommand(recordChild);
    root.GetInvalidatedRectEvent().Connect(rootCommand);
    child.GetInvalidatedRectEvent().Connect(childCommand);
    int childInvalidated = 0;
    auto countChild = [&] { ++childInvalidated; };
    CCallCommand<decltype(countChild)> countCommand(countChild);
    child.GetInvalidatedEvent().Connect(countCommand);

    child.Invalidate(C2DRectangle(0, 0, 20, 5));
    EXPECT_EQ(rootRects, (std::vector<C2DRectangle>{C2DRectangle(40, 10, 10, 5)}));
    EXPECT_EQ(childInvalidated, 1);

    // An area without width is empty and must raise no event at all.
    child.Invalidate(C2DRectangle(0, 0, 0, 5));
    EXPECT_EQ(childInvalidated, 1);

    child.Show(false);
    // Hiding the child may itself repaint the root, so those areas are dropped before the check
    // that nothing climbs from a hidden child.
    rootRects.clear();
    child.Invalidate(C2DRectangle(1, 1, 2, 2));
    EXPECT_TRUE(rootRects.empty());
    // The hidden child still raises its own events, with the area in its own coordinates.
    EXPECT_EQ(childInvalidated, 2);
    EXPECT_EQ(childRects.back(), C2DRectangle(1, 1, 2, 2));
    root.RemoveAllChildren();
}

TEST(LightWidgetTreeTest, GraphicsSizeChangeRepaintsTheOldAndTheNewArea)
{
    CFillWidget root(C2DSize(100, 100));
    CFillWidget child(C2DSize(10, 10));
    child.SetPosition(C2DPoint(5, 5));
    root.AddChild(&child, false, nullptr);
    std::vector<C2DRectangle> rootRects;
    auto record = [&](const C2DRectangle& r) { rootRects.push_back(r); };
    CCallArgCommand<const C2DRectangle&, decltype(record)> command(record);
    root.GetInvalidatedRectEvent().Connect(command);
    int sizeEvents = 0;
    auto count = [&] { ++sizeEvents; };
    CCallCommand<decltype(count)> sizeCommand(count);
    child.GetSizeChangedEvent().Connect(sizeCommand);

    child.SetSize(C2DSize(20, 4));
    // Both areas are needed. The old one covers rows 5 to 14 and the new one only rows 5 to 8, so
    // repainting the new one alone would leave stale pixels below it.
    EXPECT_EQ(rootRects, (std::vector<C2DRectangle>{C2DRectangle(5, 5, 10, 10), C2DRectangle(5, 5, 20, 4)}));
    // The size lives in the graphics and the change comes back from there; the widget must still
    // report it once.
    EXPECT_EQ(sizeEvents, 1);
    EXPECT_EQ(child.GetSize(), C2DSize(20, 4));
    root.RemoveAllChildren();
}

TEST(LightWidgetTreeTest, SettersRaiseTheirEventOnlyOnChangeAndOpacityStaysInRange)
{
    CFillWidget widget(C2DSize(10, 10));
    int opacityEvents = 0;
    int positionEvents = 0;
    auto countOpacity = [&] { ++opacityEvents; };
    auto countPosition = [&] { ++positionEvents; };
    CCallCommand<decltype(countOpacity)> opacityCommand(countOpacity);
    CCallCommand<decltype(countPosition)> positionCommand(countPosition);
    widget.GetOpacityChangedEvent().Connect(opacityCommand);
    widget.GetAbsolutePositionChangedEvent().Connect(positionCommand);

    struct Row
    {
        float set;
        float stored;
        int events;
    };
    // The events column is a running total. Opacity starts at 1, and values are brought into the
    // range 0 to 1 before they are compared: 1.5 becomes 1 and raises nothing, -2 becomes 0 and
    // raises one event, and the same -2 again raises none.
    const Row rows[] = {{1.5f, 1.0f, 0}, {-2.0f, 0.0f, 1}, {-2.0f, 0.0f, 1}, {0.25f, 0.25f, 2}, {0.25f, 0.25f, 2}};
    for (const Row& row : rows)
    {
        widget.SetOpacity(row.set);
        EXPECT_FLOAT_EQ(widget.GetOpacity(), row.stored) << row.set;
        EXPECT_EQ(opacityEvents, row.events) << row.set;
    }

    // The widget already stands at (0, 0), so neither this nor a move by nothing counts as a
    // change.
    widget.SetPosition(C2DPoint(0, 0));
    widget.MoveBy(C2DVector(0, 0));
    EXPECT_EQ(positionEvents, 0);
    widget.MoveBy(C2DVector(3, -2));
    EXPECT_EQ(widget.GetPosition(), C2DPoint(3, -2));
    EXPECT_EQ(positionEvents, 1);
}

TEST(LightWidgetTreeTest, DisabledWidgetStaysInStateZeroWhateverMouseAndFocusDo)
{
    CFillWidget widget(C2DSize(10, 10));
    CRecordingInputManager manager;
    widget.SetHost(nullptr, &manager);
    Orvex::GUI::CWin32NativeEvent native(W::WindowHandle(), W::WM_LBUTTONDOWN, W::MK_LBUTTON, PointParameter(1, 1));
    const Orvex::GUI::CWin32MouseEvent press(native);

    // The same press event serves each call here; the state follows from which target method is
    // called, not from the message inside the event.
    widget.GetMouseTarget().OnMouseEnter(press);
    EXPECT_EQ(widget.GetStateValue().GetValue(), IWidgetBase::kWidgetStateMouseOver);
    widget.GetMouseTarget().OnMouseLeave(press);
    widget.SetFocus(true);
    widget.GetKeyboardTarget().OnSetFocus(native);
    EXPECT_EQ(widget.GetStateValue().GetValue(), IWidgetBase::kWidgetStateFocused);

    widget.SetEnabled(false);
    EXPECT_EQ(widget.GetStateValue().GetValue(), IWidgetBase::kWidgetStateDisabled);
    widget.GetMouseTarget().OnLeftButtonDown(press);
    widget.GetMouseTarget().OnMouseHover(press);
    widget.GetKeyboardTarget().OnSetFocus(native);
    // Focus, a press and a hover all arrived after disabling, and none of them may show through
    // while the widget is disabled.
    EXPECT_EQ(widget.GetStateValue().GetValue(), IWidgetBase::kWidgetStateDisabled);
    // The manager is declared after the widget and so is destroyed first; unhooking it keeps the
    // widget's destructor from reaching a dead manager.
    widget.SetHost(nullptr, nullptr);
}

// No host window was set, so there is no parent widget, the child does not count as visible and
// its screen position falls back to (0, 0). The origin in the parent needs no window: it adds up
// positions along the tree, (3, 4) plus (10, 20), the root's own included.
TEST(LightWidgetTreeTest, ScreenPositionAndVisibilityOfADetachedWidget)
{
    CFillWidget root(C2DSize(10, 10));
    CFillWidget child(C2DSize(5, 5));
    child.SetPosition(C2DPoint(3, 4));
    root.SetPosition(C2DPoint(10, 20));
    root.AddChild(&child, false, nullptr);
    EXPECT_EQ(child.GetScreenPosition(), C2DPoint(0, 0));
    EXPECT_EQ(child.GetOriginInParent(), C2DPoint(13, 24));
    EXPECT_FALSE(child.IsVisible());
    EXPECT_EQ(child.GetParentWidget(), nullptr);
    root.RemoveAllChildren();
}

TEST(LightWidgetTreeTest, HitTestKeepsInsideTheSizeAndAsksTheGraphics)
{
    CFillWidget widget(C2DSize(10, 8));
    widget.Fill().hitBelowX = 6;
    struct Row
    {
        C2DPoint point;
        bool hit;
    };
    // Two tests must both pass. The point (6, 1) lies inside the 10 x 8 size but is refused by the
    // graphics, which accept x below 6. The points (-1, 1) and (1, 8) satisfy that limit but lie
    // outside the size, 8 being one past the last row.
    const Row rows[] = {{{0, 0}, true}, {{5, 7}, true}, {{6, 1}, false}, {{-1, 1}, false}, {{1, 8}, false}};
    for (const Row& row : rows)
        EXPECT_EQ(widget.HitTest(row.point), row.hit) << row.point.x << "," << row.point.y;
}

// ---- Painting ----

TEST(LightWidgetPaintTest, ChildrenDrawOverTheirParentClippedToTheirRectangle)
{
    CFillWidget root(C2DSize(40, 40), 1.0, 0.0, 0.0);
    CFillWidget child(C2DSize(10, 10), 0.0, 0.0, 1.0);
    CFillWidget hidden(C2DSize(40, 40), 0.0, 1.0, 0.0);
    child.SetPosition(C2DPoint(35, 5));
    hidden.Show(false);
    root.AddChild(&child, false, nullptr);
    root.AddChild(&hidden, false, nullptr);
    CCanvas canvas(50, 50);
    root.GetRecursiveGraphics().Draw(canvas.Surface());
    EXPECT_EQ(canvas.Pixel(1, 1), kOpaqueRed);
    // The child spans x 35 to 44 while the root ends at 39, so x = 37 shows blue and x = 42 stays
    // empty.
    EXPECT_EQ(canvas.Pixel(37, 7), kOpaqueBlue);
    // The child's part outside the root is clipped away.
    EXPECT_EQ(canvas.Pixel(42, 7), 0u);
    // The hidden widget comes last in paint order and covers the whole root, so drawing it would
    // have turned everything green.
    EXPECT_EQ(hidden.Fill().draws, 0);
    root.RemoveAllChildren();
}

// Graphics that paint the whole clip: what they show is the clip their
// widget is drawn in.
class CPaintAllGraphics final : public Orvex::Graphics::C2DGraphicsBase
{
public:
    CPaintAllGraphics(double red, double green, double blue) : m_red(red), m_green(green), m_blue(blue) {}
    // Paints without looking at a size, so the colour reaches exactly as far as the clip that the
    // caller has set. The surface must be a cairo one, because its context is fetched untyped and
    // cast.
    void Draw(Orvex::Graphics::IDrawSurface& surface) override
    {
        auto* context = static_cast<cairo_t*>(surface.GetObject(Orvex::Graphics::kDrawSurfaceContextId));
        cairo_set_source_rgb(context, m_red, m_green, m_blue);
        cairo_paint(context);
    }
    bool HitTest(const C2DPoint&) override { return true; }
    bool IsTransparent() override { return false; }

private:
    double m_red;
    double m_green;
    double m_blue;
};

// Each level of a nested tree is clipped to its own rectangle, moved by its
// own position, and its siblings drawn after it are not clipped by it.
TEST(LightWidgetPaintTest, NestedChildrenThatPaintEverythingStayInTheirRectangles)
{
    using Orvex::GUI::LightWidgets::CGraphicsLightWidget;
    // The true hands the graphics to the widget, which is why nothing here deletes them.
    CGraphicsLightWidget root(new CPaintAllGraphics(1.0, 0.0, 0.0), true);
    CGraphicsLightWidget child(new CPaintAllGraphics(0.0, 1.0, 0.0), true);
    CGraphicsLightWidget grandchild(new CPaintAllGraphics(0.0, 0.0, 1.0), true);
    CGraphicsLightWidget sibling(new CPaintAllGraphics(1.0, 1.0, 1.0), true);
    root.SetSize(C2DSize(30, 30));
    child.SetSize(C2DSize(10, 10));
    child.SetPosition(C2DPoint(5, 5));
    // Reaching out of its parent: only its part inside the child shows.
    grandchild.SetSize(C2DSize(8, 8));
    grandchild.SetPosition(C2DPoint(6, 6));
    sibling.SetSize(C2DSize(4, 4));
    sibling.SetPosition(C2DPoint(20, 2));
    root.AddChild(&child, false, nullptr);
    child.AddChild(&grandchild, false, nullptr);
    root.AddChild(&sibling, false, nullptr);
    CCanvas canvas(40, 40);
    root.GetRecursiveGraphics().Draw(canvas.Surface());
    // Works out the expected colour by testing the topmost rectangle first. The grandchild starts
    // at 5 + 6 = 11 and would reach 18, but its parent ends at 14, which leaves a square of 4 x 4.
    const auto expected = [](int x, int y) -> std::uint32_t {
        const auto in = [x, y](int left, int top, int size) {
            return x >= left && x < left + size && y >= top && y < top + size;
        };
        if (in(20, 2, 4))
            return 0xFFFFFFFFu;
        if (in(11, 11, 4))
            return kOpaqueBlue;
        if (in(5, 5, 10))
            return 0xFF00FF00u;
        return in(0, 0, 30) ? kOpaqueRed : 0u;
    };
    // The canvas is larger than the 30 x 30 root, so paint that escapes the outermost clip is
    // caught as well.
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(canvas.Pixel(x, y), expected(x, y)) << x << "," << y;
    child.RemoveAllChildren();
    root.RemoveAllChildren();
}

// A partial repaint draws the children the clip reaches, each only inside
// the clip; a child whose edge only touches the clip is not drawn.
TEST(LightWidgetPaintTest, APartialRepaintDrawsOnlyTheChildrenTheClipReaches)
{
    struct Case
    {
        const char* name;
        C2DRectangle clip;
        int drawsA, drawsB, drawsC;
    };
    // The children are 10 x 10 squares at (0, 0), (20, 0) and (0, 20). "Edges touching" clips x 10
    // to 19, which starts just after the first child and stops just before the second, so no pixel
    // is shared. "A corner of one" meets the third child only in the 2 x 2 pixels from (8, 28).
    const Case cases[] = {
        {"everything", C2DRectangle(0, 0, 40, 40), 1, 1, 1},
        {"across two", C2DRectangle(5, 5, 20, 3), 1, 1, 0},
        {"the gap between", C2DRectangle(12, 12, 5, 5), 0, 0, 0},
        {"edges touching", C2DRectangle(10, 0, 10, 10), 0, 0, 0},
        {"a corner of one", C2DRectangle(8, 28, 10, 10), 0, 0, 1},
    };
    for (const Case& c : cases)
    {
        CFillWidget root(C2DSize(40, 40));
        CFillWidget a(C2DSize(10, 10), 0.0, 0.0, 1.0);
        CFillWidget b(C2DSize(10, 10), 0.0, 0.0, 1.0);
        CFillWidget cc(C2DSize(10, 10), 0.0, 0.0, 1.0);
        b.SetPosition(C2DPoint(20, 0));
        cc.SetPosition(C2DPoint(0, 20));
        for (CFillWidget* child : {&a, &b, &cc})
            root.AddChild(child, false, nullptr);
        CCanvas canvas(40, 40);
        canvas.Surface().SaveState();
        // The clip is set on the surface before drawing, and the tree has to find it there; no
        // area is passed to Draw.
        Orvex::Graphics::ClipToRectangle(canvas.Surface(), c.clip);
        root.GetRecursiveGraphics().Draw(canvas.Surface());
        canvas.Surface().RestoreState();
        EXPECT_EQ(a.Fill().draws, c.drawsA) << c.name;
        EXPECT_EQ(b.Fill().draws, c.drawsB) << c.name;
        EXPECT_EQ(cc.Fill().draws, c.drawsC) << c.name;
        // Blue only where a drawn child and the clip meet.
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
            {
                const bool inClip = x >= c.clip.x && x < c.clip.x + c.clip.width && y >= c.clip.y &&
                                    y < c.clip.y + c.clip.height;
                const bool inChild = (x < 10 && y < 10) || (x >= 20 && x < 30 && y < 10) || (x < 10 && y >= 20 && y < 30);
                // Comparing the two conditions for equality checks both directions: blue where a
                // child meets the clip, and no blue anywhere else.
                ASSERT_EQ(canvas.Pixel(x, y) == kOpaqueBlue, inClip && inChild) << c.name << " at " << x << ", " << y;
            }
        root.RemoveAllChildren();
    }
}

// Opacity applies to a widget together with its children, so at 0 the whole subtree is skipped and
// neither draw count moves.
TEST(LightWidgetPaintTest, OpacityZeroWithChildrenDrawsNothingAndHalfOpacityBlends)
{
    CFillWidget root(C2DSize(20, 20), 1.0, 0.0, 0.0);
    CFillWidget child(C2DSize(10, 10), 0.0, 0.0, 1.0);
    root.AddChild(&child, false, nullptr);
    CCanvas canvas(20, 20);

    root.SetOpacity(0.0f);
    root.GetRecursiveGraphics().Draw(canvas.Surface());
    EXPECT_EQ(canvas.Pixel(5, 5), 0u);
    EXPECT_EQ(root.Fill().draws, 0);
    EXPECT_EQ(child.Fill().draws, 0);

    root.SetOpacity(0.5f);
    root.GetRecursiveGraphics().Draw(canvas.Surface());
    // The point (15, 15) lies outside the child, so only the root's red counts. On an empty canvas
    // half opacity gives 0.5 * 255 = 127.5 for alpha and, since colours are premultiplied, the
    // same for red; the tolerance of 2 absorbs rounding.
    const std::uint32_t blended = canvas.Pixel(15, 15);
    EXPECT_NEAR(static_cast<int>(blended >> 24), 128, 2);
    EXPECT_NEAR(static_cast<int>((blended >> 16) & 0xFF), 128, 2);
    root.RemoveAllChildren();
}

TEST(LightWidgetPaintTest, BufferedWidgetRedrawsItsCacheOnlyAfterANotifyingInvalidation)
{
    CFillWidget root(C2DSize(20, 20), 1.0, 0.0, 0.0);
    CFillWidget child(C2DSize(10, 10), 0.0, 0.0, 1.0);
    root.AddChild(&child, false, nullptr);
    root.SetBuffered(true);
    CCanvas canvas(20, 20);
    // Drawing twice tells the two modes apart: a buffered tree draws its child at most once per
    // pair, to fill a stale cache, and an unbuffered one draws it both times.
    auto drawTwice = [&] {
        root.GetRecursiveGraphics().Draw(canvas.Surface());
        root.GetRecursiveGraphics().Draw(canvas.Surface());
    };
    drawTwice();
    EXPECT_EQ(child.Fill().draws, 1);
    EXPECT_EQ(canvas.Pixel(5, 5), kOpaqueBlue);

    // The widget's own moves and opacity changes invalidate without
    // notification: the cache stays.
    root.SetPosition(C2DPoint(1, 1));
    root.SetOpacity(0.5f);
    drawTwice();
    EXPECT_EQ(child.Fill().draws, 1);

    // The child's invalidation climbs to the buffered root and marks its cache stale, although the
    // child itself is not buffered.
    child.Invalidate(C2DRectangle(0, 0, 2, 2));
    drawTwice();
    EXPECT_EQ(child.Fill().draws, 2);

    root.SetBuffered(false);
    drawTwice();
    // Without the cache both draws reach the child, so the count goes from 2 to 4.
    EXPECT_EQ(child.Fill().draws, 4);
    root.RemoveAllChildren();
}

// A kept bitmap is drawn again only where it was invalidated: the sibling
// outside that area is not asked to draw, and the picture is the one an
// unbuffered widget gives.
TEST(LightWidgetPaintTest, BufferedWidgetRedrawsOnlyTheInvalidatedPartOfItsCache)
{
    CFillWidget root(C2DSize(40, 20), 1.0, 0.0, 0.0);
    CFillWidget left(C2DSize(10, 10), 0.0, 0.0, 1.0);
    CFillWidget right(C2DSize(10, 10), 0.0, 1.0, 0.0);
    right.SetPosition(C2DPoint(25, 5));
    root.AddChild(&left, false, nullptr);
    root.AddChild(&right, false, nullptr);
    root.SetBuffered(true);
    CCanvas canvas(40, 20);
    root.GetRecursiveGraphics().Draw(canvas.Surface());
    ASSERT_EQ(right.Fill().draws, 1);

    // Two overlapping invalidations before one draw must merge: the left child's count goes from 1
    // to 2, not to 3.
    left.Invalidate(C2DRectangle(2, 2, 3, 3));
    left.InvalidateAll();
    root.GetRecursiveGraphics().Draw(canvas.Surface());
    EXPECT_EQ(left.Fill().draws, 2);
    EXPECT_EQ(right.Fill().draws, 1);
    // The draw must also leave the cache marked as current, or each later draw would repeat the
    // work. The cast is needed because the getter returns the general graphics type.
    EXPECT_FALSE(static_cast<Orvex::GUI::CLightWidget::CRecursiveGraphics&>(root.GetRecursiveGraphics()).IsDirty());

    root.SetBuffered(false);
    // A fresh image drawn without the cache is the reference, so a partial redraw that left wrong
    // pixels behind shows up in the comparison.
    CCanvas plain(40, 20);
    root.GetRecursiveGraphics().Draw(plain.Surface());
    for (int y = 0; y < 20; ++y)
    {
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(canvas.Pixel(x, y), plain.Pixel(x, y)) << x << ", " << y;
    }

    // Invalidations of both children draw both again.
    root.SetBuffered(true);
    root.GetRecursiveGraphics().Draw(canvas.Surface());
    left.InvalidateAll();
    right.InvalidateAll();
    // Taken just before the draw, because the unbuffered reference draw and the refill of the
    // cache have already raised the count.
    const int before = right.Fill().draws;
    root.GetRecursiveGraphics().Draw(canvas.Surface());
    EXPECT_EQ(right.Fill().draws, before + 1);
    root.RemoveAllChildren();
}

// ---- Light targets ----

class LightTargetOrderTest : public ::testing::Test
{
protected:
    // The manager writes to the same log as the widget and the commands, so focus requests,
    // handler calls and events appear in one sequence whose order can be compared.
    void SetUp() override
    {
        m_manager.sharedLog = &m_log;
        m_widget.SetHost(nullptr, &m_manager);
        m_widget.GetStateValue().GetValueChangedEvent().Connect(m_stateCommand);
        m_widget.GetNativeEventProvider().Connect(m_nativeCommand);
        m_widget.GetMouseButtonEvent().Connect(m_buttonCommand);
        m_widget.GetMouseDoubleClickEvent().Connect(m_doubleCommand);
        // Its entry is called "over-changed" because this event is raised on entering as well as
        // on leaving, as the last two checks of the order test show.
        m_widget.GetMouseLeaveEvent().Connect(m_overCommand);
    }
    void TearDown() override { m_widget.SetHost(nullptr, nullptr); }

    // Declared ahead of the widget, which is constructed with a reference to it. In the same way
    // each function below stands before the command that wraps it, since initialisers run in
    // declaration order.
    std::vector<std::string> m_log;
    CRecordingInputManager m_manager;
    CLoggingWidget m_widget{m_log, C2DSize(10, 10)};

    // Reads the flag while the event is being raised, so the entry shows whether the mouse-over
    // flag was already updated before listeners were told.
    std::function<void()> m_logState = [this] {
        m_log.push_back(m_widget.IsMouseOver() ? "state(over)" : "state");
    };
    CCallCommand<std::function<void()>> m_stateCommand{m_logState};
    std::function<void(const Orvex::GUI::IEvent&)> m_logNative = [this](const Orvex::GUI::IEvent&) {
        m_log.push_back("native");
    };
    CCallArgCommand<const Orvex::GUI::IEvent&, std::function<void(const Orvex::GUI::IEvent&)>> m_nativeCommand{
        m_logNative};
    std::function<void(const Orvex::GUI::IMouseEvent&)> m_logButton = [this](const Orvex::GUI::IMouseEvent&) {
        m_log.push_back("button");
    };
    CCallArgCommand<const Orvex::GUI::IMouseEvent&, std::function<void(const Orvex::GUI::IMouseEvent&)>>
        m_buttonCommand{m_logButton};
    std::function<void(const Orvex::GUI::IMouseEvent&)> m_logDouble = [this](const Orvex::GUI::IMouseEvent&) {
        m_log.push_back("double-event");
    };
    CCallArgCommand<const Orvex::GUI::IMouseEvent&, std::function<void(const Orvex::GUI::IMouseEvent&)>>
        m_doubleCommand{m_logDouble};
    std::function<void()> m_logOver = [this] { m_log.push_back("over-changed"); };
    CCallCommand<std::function<void()>> m_overCommand{m_logOver};
};

TEST_F(LightTargetOrderTest, EachMouseCallRunsItsStepsInOrder)
{
    Orvex::GUI::CWin32NativeEvent native(W::WindowHandle(), W::WM_LBUTTONDOWN, W::MK_LBUTTON, PointParameter(2, 3));
    const Orvex::GUI::CWin32MouseEvent event(native);
    Orvex::GUI::IMouseTarget& target = m_widget.GetMouseTarget();
    using Call = void (Orvex::GUI::IMouseTarget::*)(const Orvex::GUI::IMouseEvent&);
    struct Row
    {
        const char* name;
        Call call;
        std::vector<std::string> expected;
    };
    // The rows share one widget, so their order matters: only the first call changes the state and
    // logs it. The place of the handler varies too. On a press it runs after the native event and
    // the focus request, while for the other calls listed here it runs before the native event.
    const std::vector<Row> rows = {
        {"left down", &Orvex::GUI::IMouseTarget::OnLeftButtonDown,
         {"state(over)", "native", "focus", "down", "button"}},
        {"left up", &Orvex::GUI::IMouseTarget::OnLeftButtonUp, {"up", "native", "button"}},
        {"left click", &Orvex::GUI::IMouseTarget::OnLeftClick, {"click", "native", "button"}},
        {"left double", &Orvex::GUI::IMouseTarget::OnLeftDoubleClick,
         {"double", "native", "button", "double-event"}},
        {"right click", &Orvex::GUI::IMouseTarget::OnRightClick, {"rclick", "native"}},
        {"right double", &Orvex::GUI::IMouseTarget::OnRightDoubleClick, {"rdouble", "native"}},
        {"move", &Orvex::GUI::IMouseTarget::OnMouseMove, {"move", "native"}},
    };
    for (const Row& row : rows)
    {
        m_log.clear();
        (target.*row.call)(event);
        EXPECT_EQ(m_log, row.expected) << row.name;
    }

    m_log.clear();
    // The rows leave the mouse over the widget, so leaving comes first and entering can then
    // change the state back. The handler hears of leaving before the native event, but of entering
    // last.
    target.OnMouseLeave(event);
    EXPECT_EQ(m_log, (std::vector<std::string>{"state", "leave", "native", "over-changed"}));
    m_log.clear();
    target.OnMouseEnter(event);
    EXPECT_EQ(m_log, (std::vector<std::string>{"state(over)", "native", "over-changed", "enter"}));
    EXPECT_EQ(m_widget.handler.positions.back(), C2DPoint(2, 3));
}

class CAcceptAllKeys final : public Orvex::GUI::IKeyEventFilter
{
public:
    bool Accepts(const Orvex::GUI::IKeyEvent&) override { return true; }
};

// The widget's own handler does not want the key, so the first query answers false. Once a handler
// is connected to an event whose filter accepts the key, the answer turns true, and the key press
// is then delivered to that handler once.
TEST_F(LightTargetOrderTest, WantsKeyWhenAKeyDownHandlerTakesItEvenIfTheHandlerDoesNot)
{
    Orvex::GUI::CWin32NativeEvent native(W::WindowHandle(), W::WM_KEYDOWN, 'A', 0);
    const Orvex::GUI::CWin32KeyEvent key(native);
    EXPECT_FALSE(m_widget.GetKeyboardTarget().WantsKey(key));
    CAcceptAllKeys filter;
    int delivered = 0;
    std::function<void(const Orvex::GUI::IKeyEvent&)> count = [&](const Orvex::GUI::IKeyEvent&) { ++delivered; };
    CCallArgCommand<const Orvex::GUI::IKeyEvent&, std::function<void(const Orvex::GUI::IKeyEvent&)>> handler(count);
    m_widget.GetKeyDownEvent(&filter).Connect(handler);
    EXPECT_TRUE(m_widget.GetKeyboardTarget().WantsKey(key));
    m_widget.GetKeyboardTarget().OnKeyDown(key);
    EXPECT_EQ(delivered, 1);
    // The filter's address picks out the same event as before. The filter and the handler are
    // locals that end before the widget does, so the connection is removed here.
    m_widget.GetKeyDownEvent(&filter).DisconnectAll(&handler);
}

// ---- Drag and drop registrations ----

TEST(LightWidgetDragDropTest, RegistrationsFollowTheWidgetBetweenInputManagers)
{
    // Declared before the widgets, so both managers are still alive while the widgets are
    // destroyed.
    CRecordingInputManager first;
    CRecordingInputManager second;
    CFillWidget root(C2DSize(50, 50));
    CFillWidget other(C2DSize(50, 50));
    root.SetHost(nullptr, &first);
    other.SetHost(nullptr, &second);
    CFillWidget child(C2DSize(10, 10));
    CAcceptingDropTarget target({"files", "text"});
    CAcceptingDragSource source;
    // Registered while the child has no parent and so no manager; the manager must learn of the
    // source and of each drop type when the child is attached.
    EXPECT_TRUE(child.AddDropTarget(&target));
    EXPECT_TRUE(child.AddDragSource(&source));
    EXPECT_FALSE(child.AddDragSource(nullptr));

    root.AddChild(&child, false, nullptr);
    EXPECT_EQ(first.dragSources, 1);
    EXPECT_EQ(first.dropTypes["files"], 1);
    for (int i = 0; i < 3; ++i)
        child.BringToFront();
    // Reordering keeps the child in the same tree, so three moves to the front must not register
    // it three more times.
    EXPECT_EQ(first.dropTypes["text"], 1);
    EXPECT_EQ(first.dragSources, 1);

    // Moving to another tree moves the registrations.
    child.SetParent(&other, false, nullptr);
    // Nobody called RemoveChild on the old root: SetParent alone has to withdraw the counts from
    // the first manager and add them to the second.
    EXPECT_EQ(first.dragSources, 0);
    EXPECT_EQ(first.dropTypes["files"], 0);
    EXPECT_EQ(second.dropTypes["text"], 1);
    other.RemoveChild(&child);
    EXPECT_EQ(second.dragSources, 0);
    EXPECT_EQ(second.dropTypes["text"], 0);

    // Removing the last source or target withdraws it from the tree's manager.
    root.AddChild(&child, false, nullptr);
    EXPECT_TRUE(child.RemoveDropTarget(&target));
    EXPECT_FALSE(child.RemoveDropTarget(&target));
    EXPECT_TRUE(child.RemoveDragSource(&source));
    EXPECT_EQ(first.dragSources, 0);
    EXPECT_EQ(first.dropTypes["text"], 0);
    root.RemoveAllChildren();
    root.SetHost(nullptr, nullptr);
    other.SetHost(nullptr, nullptr);
}

// The first drop target refuses, so the query has to go on to the next one. The point (7, 2) lies
// inside the widget, but the graphics accept only x below 5, and (2, 12) lies below its 10 rows.
TEST(LightWidgetDragDropTest, QueriesAnswerOnlyWhereTheWidgetIsHit)
{
    CFillWidget widget(C2DSize(10, 10));
    widget.Fill().hitBelowX = 5;
    CAcceptingDropTarget refusing({"text"});
    refusing.accepts = false;
    CAcceptingDropTarget target({"text"});
    CAcceptingDragSource source;
    widget.AddDropTarget(&refusing);
    widget.AddDropTarget(&target);
    widget.AddDragSource(&source);
    EXPECT_EQ(widget.QueryDropTarget(C2DPoint(2, 2)), &target);
    EXPECT_EQ(widget.QueryDragSource(C2DPoint(2, 2)), &source);
    EXPECT_EQ(widget.QueryDropTarget(C2DPoint(7, 2)), nullptr);
    EXPECT_EQ(widget.QueryDragSource(C2DPoint(2, 12)), nullptr);
}

// ---- Simple widgets ----

TEST(SimpleLightWidgetsTest, TextStartsEmptyAndSizesToItsTextOnlyWithAutomaticSize)
{
    Orvex::GUI::LightWidgets::CTextLightWidget sized(true, true);
    Orvex::GUI::LightWidgets::CTextLightWidget fixed(false, false);
    EXPECT_STREQ(sized.GetTextValue().GetValue(), "");
    // Given a size before its text, so a change made by the text would show up against 30 x 12 at
    // the end.
    fixed.SetSize(C2DSize(30, 12));
    int sizeEvents = 0;
    auto count = [&] { ++sizeEvents; };
    CCallCommand<decltype(count)> command(count);
    sized.GetSizeChangedEvent().Connect(command);

    sized.GetTextValue().SetValue("Some longer text");
    fixed.GetTextValue().SetValue("Some longer text");
    const C2DSize longSize = sized.GetSize();
    // Text measures depend on the fonts at hand, so only rough lower bounds are checked here and
    // relative widths further down.
    EXPECT_GT(longSize.width, 20);
    EXPECT_GT(longSize.height, 5);
    EXPECT_GE(sizeEvents, 1);
    sized.GetTextValue().SetValue("ab");
    EXPECT_LT(sized.GetSize().width, longSize.width);
    EXPECT_EQ(fixed.GetSize(), C2DSize(30, 12));
    // The double negation expects the drawer to be transparent, unlike that of the fixed widget.
    EXPECT_FALSE(sized.GetTextDrawer().IsTransparent() == false);
    EXPECT_FALSE(fixed.GetTextDrawer().IsTransparent());
}

// Without a bitmap the size is 0 x 0, so even the point (0, 0) lies outside the widget.
TEST(SimpleLightWidgetsTest, BitmapWidgetStartsEmptyAndIsNeverHitThen)
{
    Orvex::GUI::LightWidgets::CBitmapLightWidget widget;
    EXPECT_EQ(widget.GetSize(), C2DSize(0, 0));
    EXPECT_FALSE(widget.HitTest(C2DPoint(0, 0)));
}

// The false leaves the graphics with the caller, so they must survive the widget in the inner
// block. The widget takes its size straight from them, 4 x 4 without a call to SetSize.
TEST(SimpleLightWidgetsTest, GraphicsWidgetLeavesBorrowedGraphicsAliveAndCopesWithNone)
{
    CFillGraphics graphics(0.0, 1.0, 0.0);
    graphics.SetSize(C2DSize(4, 4));
    {
        Orvex::GUI::LightWidgets::CGraphicsLightWidget widget(&graphics, false);
        EXPECT_EQ(&widget.GetGraphics(), &graphics);
        EXPECT_EQ(widget.GetSize(), C2DSize(4, 4));
    }
    // Resizing now would call into the destroyed widget if it had stayed connected to the
    // graphics' size change.
    graphics.SetSize(C2DSize(6, 6));
    EXPECT_EQ(graphics.GetSize(), C2DSize(6, 6));

    Orvex::GUI::LightWidgets::CGraphicsLightWidget empty(nullptr, false);
    // Without graphics there is nothing to hold a size, to be hit or to draw, so this call, the
    // hit test and the draw must each cope with a null pointer and leave the canvas empty.
    empty.SetSize(C2DSize(5, 5));
    EXPECT_FALSE(empty.HitTest(C2DPoint(1, 1)));
    CCanvas canvas(5, 5);
    empty.GetRecursiveGraphics().Draw(canvas.Surface());
    EXPECT_EQ(canvas.Pixel(1, 1), 0u);
}

} // namespace
} // namespace OrvexTest
