/*
 * Provides small test doubles for light widgets: a widget that fills itself with a colour,
 * commands that run a function, an input manager with open state, a logging mouse handler and a
 * drag-and-drop pair. A mouse call on a CLoggingWidget goes to its handler, which writes the name
 * into a log passed in by reference and the position into its own list. That log may be shared
 * between widgets, which shows the order of calls across them, and it must outlive them. The other
 * doubles expose counters and flags as public fields for tests to read or set.
 */
#pragma once

#include "Orvex/Core/ICommand.h"
#include "Orvex/Core/TIArgCommand.h"
#include "Orvex/Containers/IConstValueIterator.h"
#include "Orvex/GUI/CMouseTarget.h"
#include "Orvex/GUI/IDragDropSource.h"
#include "Orvex/GUI/IDragDropTarget.h"
#include "Orvex/GUI/IInputManager.h"
#include "Orvex/GUI/IMouseEvent.h"
#include "Orvex/GUI/LightWidgets/CGraphicsLightWidget.h"
#include "Orvex/Graphics/C2DGraphicsBase.h"
#include "Orvex/Graphics/IDrawSurface.h"
#include "Platform/Windowing/Message.h"

#include <cairo.h>

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace OrvexTest
{

// A point as a mouse message's lParam.
inline Platform::Windowing::LParam PointParameter(int x, int y)
{
    // y goes into the high word and x into the low one: (15, 15) gives 15 * 65536 + 15 = 983055.
    // The mask keeps the sign bits of a negative x out of y's half.
    return static_cast<Platform::Windowing::LParam>((static_cast<std::uint32_t>(y) << 16) |
                                                    (static_cast<std::uint32_t>(x) & 0xFFFF));
}

// Fills its area with one colour, counts its draws and hits everywhere
// inside (or only left of hitBelowX).
class CFillGraphics final : public Orvex::Graphics::C2DGraphicsBase
{
public:
    CFillGraphics(double red, double green, double blue) : m_red(red), m_green(green), m_blue(blue) {}

    void Draw(Orvex::Graphics::IDrawSurface& surface) override
    {
        // Counted before the context check, so a draw on a surface without a cairo context counts
        // too.
        ++draws;
        auto* context = static_cast<cairo_t*>(surface.GetObject(Orvex::Graphics::kDrawSurfaceContextId));
        if (context == nullptr)
            return;
        // Save and restore keep the colour set here from reaching whatever is drawn next on the
        // same context.
        cairo_save(context);
        cairo_set_source_rgb(context, m_red, m_green, m_blue);
        cairo_rectangle(context, 0, 0, GetSize().width, GetSize().height);
        cairo_fill(context);
        cairo_restore(context);
    }
    // Tests neither the size nor y, so the caller has to check the bounds. The default limit, 1 <<
    // 30, lies far beyond the coordinates used in the tests and lets each of those points pass.
    bool HitTest(const Orvex::Core::C2DPoint& point) override { return point.x < hitBelowX; }
    bool IsTransparent() override { return false; }

    int draws = 0;
    int hitBelowX = 1 << 30;

private:
    double m_red;
    double m_green;
    double m_blue;
};

// A plain light widget over its own fill graphics.
class CFillWidget : public Orvex::GUI::LightWidgets::CGraphicsLightWidget
{
public:
    explicit CFillWidget(Orvex::Core::C2DSize size, double red = 1.0, double green = 0.0, double blue = 0.0)
        : CGraphicsLightWidget(new CFillGraphics(red, green, blue), true)
    {
        SetSize(size);
    }
    // Throws std::bad_cast if the widget's graphics are no longer a CFillGraphics.
    CFillGraphics& Fill() { return dynamic_cast<CFillGraphics&>(GetGraphics()); }
};

// Runs a function on each notification.
template <typename F>
class CCallCommand final : public Orvex::Core::ICommand
{
public:
    // The function is copied in, so a temporary will do, but whatever it captures by reference
    // must outlive the command.
    explicit CCallCommand(F function) : m_function(function) {}
    void Execute() override { m_function(); }

private:
    F m_function;
};

// A may be a reference type such as const IKeyEvent&; the argument then reaches the function
// without a copy, which an abstract event type needs.
template <typename A, typename F>
class CCallArgCommand final : public Orvex::Core::TIArgCommand<A>
{
public:
    explicit CCallArgCommand(F function) : m_function(function) {}
    void Execute(A argument) override { m_function(argument); }

private:
    F m_function;
};

// Focus and capture as plain pointers, every call logged, drag-and-drop
// registrations counted per kind.
class CRecordingInputManager final : public Orvex::GUI::IInputManager
{
public:
    // Logs an entry even if the widget is null or already has the focus. It swaps the pointer and
    // returns the old one, but tells neither widget. With sharedLog set, the entry lands among
    // those of other doubles, so their order can be compared.
    Orvex::GUI::ILightWidget* SetFocusWidget(Orvex::GUI::ILightWidget* widget) override
    {
        (sharedLog != nullptr ? *sharedLog : log).push_back("focus");
        Orvex::GUI::ILightWidget* previous = focus;
        focus = widget;
        return previous;
    }
    Orvex::GUI::ILightWidget* GetFocusWidget() override { return focus; }
    void RequestAutoFocus() override { ++autoFocusRequests; }
    Orvex::GUI::ILightWidget* SetMouseCapture(Orvex::GUI::ILightWidget* widget) override
    {
        Orvex::GUI::ILightWidget* previous = capture;
        capture = widget;
        return previous;
    }
    Orvex::GUI::ILightWidget* GetMouseCapture() override { return capture; }
    // True for null while nothing is captured.
    bool HasMouseCapture(const Orvex::GUI::ILightWidget* widget) override { return widget == capture; }
    void EnableDragSource(bool enable) override { dragSources += enable ? 1 : -1; }
    // The map copies the name and starts a new type at 0. A type switched off again stays in the
    // map with 0, so read the count and not the map's size. Disabling without an earlier enable
    // gives -1.
    void EnableDropTarget(const char* type, bool enable) override { dropTypes[type] += enable ? 1 : -1; }
    // Drops focus and capture if they point to the widget, so neither outlasts its removal. The
    // pointers in removed are for comparison; the widgets behind them may be gone.
    void OnWidgetRemoved(Orvex::GUI::ILightWidget* widget) override
    {
        removed.push_back(widget);
        if (widget == focus)
            focus = nullptr;
        if (widget == capture)
            capture = nullptr;
    }

    Orvex::GUI::ILightWidget* focus = nullptr;
    Orvex::GUI::ILightWidget* capture = nullptr;
    int autoFocusRequests = 0;
    int dragSources = 0;
    std::map<std::string, int> dropTypes;
    std::vector<Orvex::GUI::ILightWidget*> removed;
    std::vector<std::string> log;
    // Where the calls are logged instead, when set.
    std::vector<std::string>* sharedLog = nullptr;
};

// Logs the name of each mouse call it gets, then passes it on.
class CLoggingMouseHandler final : public Orvex::GUI::CMouseTarget
{
public:
    // next goes to the base class. The leave and drag handlers call the base version after
    // logging; the other overrides end with the log entry.
    CLoggingMouseHandler(std::vector<std::string>& log, Orvex::GUI::IMouseTarget* next)
        : CMouseTarget(next), m_log(log)
    {
    }
    void OnLeftButtonDown(const Orvex::GUI::IMouseEvent& event) override { Log("down", event); }
    void OnLeftButtonUp(const Orvex::GUI::IMouseEvent& event) override { Log("up", event); }
    void OnLeftClick(const Orvex::GUI::IMouseEvent& event) override { Log("click", event); }
    void OnLeftDoubleClick(const Orvex::GUI::IMouseEvent& event) override { Log("double", event); }
    void OnRightButtonDown(const Orvex::GUI::IMouseEvent& event) override { Log("rdown", event); }
    void OnRightButtonUp(const Orvex::GUI::IMouseEvent& event) override { Log("rup", event); }
    void OnRightClick(const Orvex::GUI::IMouseEvent& event) override { Log("rclick", event); }
    void OnRightDoubleClick(const Orvex::GUI::IMouseEvent& event) override { Log("rdouble", event); }
    void OnMouseEnter(const Orvex::GUI::IMouseEvent& event) override { Log("enter", event); }
    void OnMouseMove(const Orvex::GUI::IMouseEvent& event) override { Log("move", event); }
    void OnMouseHover(const Orvex::GUI::IMouseEvent& event) override { Log("hover", event); }
    // A leave has no position, so positions gets no entry here and falls one behind the log with
    // each leave.
    void OnMouseLeave(const Orvex::GUI::IEvent& event) override
    {
        m_log.push_back("leave");
        CMouseTarget::OnMouseLeave(event);
    }
    bool OnMouseDrag(const Orvex::GUI::IMouseEvent& event) override
    {
        m_log.push_back("drag");
        positions.push_back(event.GetPosition());
        return CMouseTarget::OnMouseDrag(event);
    }

    std::vector<Orvex::Core::C2DPoint> positions;

private:
    void Log(const char* name, const Orvex::GUI::IMouseEvent& event)
    {
        m_log.push_back(name);
        positions.push_back(event.GetPosition());
    }
    std::vector<std::string>& m_log;
};

// A fill widget whose mouse handler logs into a shared list.
class CLoggingWidget final : public CFillWidget
{
public:
    // The qualified call fetches the base class's own handler. An unqualified one would pick the
    // override below and return handler itself, which is still being built at this point.
    CLoggingWidget(std::vector<std::string>& log, Orvex::Core::C2DSize size)
        : CFillWidget(size), handler(log, &CFillWidget::GetMouseHandler())
    {
    }
    Orvex::GUI::IMouseTarget& GetMouseHandler() override { return handler; }

    CLoggingMouseHandler handler;
};

// A source and a target that take every point and offer fixed types.
class CFixedTypes
{
public:
    // Keeps the pointers, not the text, so the strings must live as long as this object; literals
    // do.
    explicit CFixedTypes(std::vector<const char*> types) : m_types(std::move(types)) {}
    Orvex::Containers::IConstValueIterator<const char*>* CreateTypes() const
    {
        return new Iterator(m_types);
    }

private:
    // Refers to the vector of the CFixedTypes that created it and must not outlive that object. It
    // starts at the first entry, and GetValue() may be called only while IsDone() is false, as the
    // index is not checked.
    class Iterator final : public Orvex::Containers::IConstValueIterator<const char*>
    {
    public:
        explicit Iterator(const std::vector<const char*>& types) : m_types(types) {}
        bool IsDone() const override { return m_index >= m_types.size(); }
        void SetDone() override { m_index = m_types.size(); }
        void First() override { m_index = 0; }
        void Next() override { ++m_index; }
        const char* GetValue() const override { return m_types[m_index]; }

    private:
        const std::vector<const char*>& m_types;
        std::size_t m_index = 0;
    };
    std::vector<const char*> m_types;
};

// Has types to register and a switch for accepting points, but answers each drag step with
// kDragDropNone, so no drop is ever carried out.
class CAcceptingDropTarget final : public Orvex::GUI::IDragDropTarget
{
public:
    explicit CAcceptingDropTarget(std::vector<const char*> types) : m_types(std::move(types)) {}
    bool CanAcceptDrop(const Orvex::Core::C2DPoint&) override { return accepts; }
    Orvex::Containers::IConstValueIterator<const char*>* CreateTypesIterator() override
    {
        return m_types.CreateTypes();
    }
    Orvex::GUI::DragDropOperation DragEnter(Orvex::System::IClipboard*, const Orvex::GUI::IMouseEvent*,
                                            std::int32_t) override
    {
        return Orvex::GUI::kDragDropNone;
    }
    Orvex::GUI::DragDropOperation DragOver(Orvex::System::IClipboard*, const Orvex::GUI::IMouseEvent*,
                                           std::int32_t) override
    {
        return Orvex::GUI::kDragDropNone;
    }
    void DragLeave() override {}
    Orvex::GUI::DragDropOperation QueryDrop(Orvex::System::IClipboard*, const Orvex::GUI::IMouseEvent*,
                                            std::int32_t) override
    {
        return Orvex::GUI::kDragDropNone;
    }
    Orvex::GUI::DragDropOperation Drop(Orvex::System::IClipboard*, const Orvex::GUI::IMouseEvent*,
                                       std::int32_t) override
    {
        return Orvex::GUI::kDragDropNone;
    }
    bool accepts = true;

private:
    CFixedTypes m_types;
};

// Lists "text" as its type and lets a drag start while accepts is set, but writes no data and has
// no drag image.
class CAcceptingDragSource final : public Orvex::GUI::IDragDropSource
{
public:
    Orvex::Containers::IConstValueIterator<const char*>* CreateTypesIterator() override
    {
        return m_types.CreateTypes();
    }
    bool WriteData(Orvex::System::IClipboard*, const char*) override { return false; }
    bool CanStartDrag(const Orvex::Core::C2DPoint&) override { return accepts; }
    Orvex::Graphics::ISharedBitmap* GetDragImage() override { return nullptr; }
    Orvex::Core::C2DPoint GetDragImageOffset() override { return Orvex::Core::C2DPoint(); }
    bool HasType(const char*) override { return false; }
    std::int32_t BeginDrag(const Orvex::GUI::IMouseEvent&) override { return 0; }
    bool OnDragFeedback(Orvex::GUI::DragDropOperation) override { return false; }
    void EndDrag(Orvex::GUI::DragDropOperation) override {}
    bool accepts = true;

private:
    // The inner braces make the one-entry list, the outer ones the CFixedTypes around it.
    CFixedTypes m_types{{"text"}};
};

} // namespace OrvexTest
