/*
 * A test owns one CCustomWidgetRecord and lends it by reference to the factory, which passes the
 * same reference to each widget it creates. The test steers behaviour by setting fields there, and
 * the widgets' callbacks write counters, hosts and the notifier back into it. Width and height are
 * copied when a widget is constructed, while the other settings are read at the moment of each
 * call. Since even the widget destructor writes to the record, it has to be destroyed after the
 * factory, its clones and every widget.
 */
#pragma once

// An application widget factory for tests of the skin builder's custom
// widget tags: widgets of a set size, with or without graphics, mouse and
// keyboard handlers, that fill a rectangle in one colour through their
// device context, ask for model ids in Connect and record what they saw.
// The record outlives the factory and its widgets.
#include "Orvex/AppEngine/SkinUI/CCustomWidgetConnect.h"
#include "Orvex/AppEngine/SkinUI/IAppGuiConnect.h"
#include "Orvex/AppEngine/SkinUI/ICustomWidget.h"
#include "Orvex/AppEngine/SkinUI/ICustomWidgetFactory.h"
#include "Orvex/AppEngine/SkinUI/ICustomWidgetGraphics.h"
#include "Orvex/AppEngine/SkinUI/ICustomWidgetKeyboardHandler.h"
#include "Orvex/AppEngine/SkinUI/ICustomWidgetMouseHandler.h"
#include "Orvex/Core/C2DRectangle.h"
#include "Orvex/Core/CRGBColor.h"
#include "Orvex/GUI/IWidget.h"
#include "Orvex/Graphics/CAdaptedCairoSurface.h"
#include "Orvex/Graphics/DrawingFunctions.h"
#include "Orvex/Runtime/IDynamicObject.h"
#include "Platform/Raster/Brushes.h"
#include "Platform/Raster/DeviceContexts.h"
#include "Platform/Raster/Objects.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Orvex::Testing
{

struct CCustomWidgetRecord
{
    // Settings of the widgets made from now on.
    int width = 20;
    int height = 10;
    // The three handler switches are read whenever the matching getter is called, so a change also
    // reaches widgets that already exist.
    bool graphics = true;
    bool mouseHandler = true;
    bool keyboardHandler = false;
    // What the mouse and keyboard handlers answer.
    bool mouseAnswer = false;
    bool keyAnswer = false;
    // The answer of WantsKey alone; whether a key press is then reported as handled is keyAnswer.
    bool wantsKeys = false;
    // Returned at the end of Connect, so a refused connection is still counted and recorded.
    bool connectAnswer = true;
    // The rectangle filled by Draw (widget pixels), in this colour.
    Platform::Raster::RectEdges fill{0, 0, 10, 10};
    Platform::Raster::ColorRef color = Platform::Raster::MakeColorRef(255, 0, 0);
    // Draw through a cairo surface made over the device context instead.
    bool drawAdapted = false;
    // Asked for by every Connect.
    std::vector<std::string> ids;
    // The factory gives null from this creation on (counting from 0).
    int nullFrom = -1;

    // What happened.
    int created = 0;
    // Created minus destroyed is the number of widgets still alive.
    int destroyed = 0;
    int connects = 0;
    int disconnects = 0;
    int draws = 0;
    int leftButtonDowns = 0;
    int keyDowns = 0;
    // Gains and losses count alike: focusing a widget and then leaving it adds 2.
    int focusChanges = 0;
    std::vector<int> setWidths;
    // Per Connect: the native host found under "orvexUI.current_widget",
    // and whether every asked id gave an object.
    std::vector<GUI::IWidget*> hosts;
    // Grows in step with hosts, so the same index in both describes the same Connect. With no ids
    // to ask for, the entry is true.
    std::vector<bool> allFound;
    // Borrowed from the latest Connect of any widget sharing the record; Disconnect does not reset
    // it.
    AppEngine::IAppGuiNotifier* notifier = nullptr;
};

class CTestCustomWidget : public AppEngine::ICustomWidget,
                          public AppEngine::ICustomWidgetGraphics,
                          public AppEngine::ICustomWidgetMouseHandler,
                          public AppEngine::ICustomWidgetKeyboardHandler
{
public:
    explicit CTestCustomWidget(CCustomWidgetRecord& record)
        : m_record(record), m_width(record.width), m_height(record.height)
    {
        ++m_record.created;
    }
    ~CTestCustomWidget() override { ++m_record.destroyed; }

    // Changes the size the widget reports (as a widget that grows would).
    void SetOwnSize(int width, int height)
    {
        // Nobody is notified here; the new size shows when GetWidth and GetHeight are next called.
        // The record's width and height stay as they were.
        m_width = width;
        m_height = height;
    }

    // ICustomWidget
    Core::IMessageLog* SetListener(Core::IMessageLog* log) override
    {
        // Hands back the log it replaces, which is null on the first call, so a caller can restore
        // it later.
        Core::IMessageLog* previous = m_log;
        m_log = log;
        return previous;
    }
    bool Connect(AppEngine::IAppGuiConnect& connect) override
    {
        ++m_record.connects;
        m_record.notifier = &connect.GetNotifier();
        bool found = true;
        // The lookup stands left of &&, so the remaining ids are still requested after one is
        // missing. If the first of two ids gives null, found becomes false, yet the second is
        // asked for too.
        for (const std::string& id : m_record.ids)
            found = connect.GetObject(id.c_str()) != nullptr && found;
        m_record.allFound.push_back(found);
        GUI::IWidget* host = nullptr;
        if (Runtime::IDynamicObject* entry = connect.GetObject(AppEngine::CCustomWidgetConnect::kCurrentWidgetId))
            host = static_cast<GUI::IWidget*>(entry->GetObject(GUI::IWidget::kInterfaceId));
        // Pushed even when no host was found, as null, to keep one entry per Connect.
        m_record.hosts.push_back(host);
        return m_record.connectAnswer;
    }
    void Disconnect() override { ++m_record.disconnects; }
    AppEngine::ICustomWidgetGraphics* GetGraphics() override { return m_record.graphics ? this : nullptr; }
    AppEngine::ICustomWidgetKeyboardHandler* GetKeyboardHandler() override
    {
        return m_record.keyboardHandler ? this : nullptr;
    }
    AppEngine::ICustomWidgetMouseHandler* GetMouseHandler() override { return m_record.mouseHandler ? this : nullptr; }

    // ICustomWidgetGraphics
    int GetWidth() const override { return m_width; }
    int GetHeight() const override { return m_height; }
    // The requested width is only logged; GetWidth goes on reporting the widget's own size.
    void SetWidth(int width) override { m_record.setWidths.push_back(width); }
    void SetHeight(int) override {}
    void Draw(Graphics::NativeDC dc) override
    {
        // Counted before the drawing path is chosen, so a draw that paints nothing because no
        // adapted surface could be made counts as well.
        ++m_record.draws;
        if (m_record.drawAdapted)
        {
            DrawAdapted(dc);
            return;
        }
        Platform::Raster::BrushHandle brush = Platform::Raster::CreateSolidBrush(m_record.color);
        Platform::Raster::FillRect(dc, m_record.fill, brush);
        // The brush is made anew for each draw and must be deleted here, or every repaint would
        // leak one.
        Platform::Raster::DeleteObject(brush);
    }
    bool IsTransparent() override { return false; }
    // There is no upper bound: for a 20 by 10 widget, (500, 500) hits and (-1, 3) misses.
    bool HitTest(int x, int y) override { return x >= 0 && y >= 0; }

    // ICustomWidgetMouseHandler
    bool OnLeftButtonDown(const GUI::IMouseEvent&) override
    {
        // Of the mouse events, only this one is counted; the others just give the shared answer.
        ++m_record.leftButtonDowns;
        return m_record.mouseAnswer;
    }
    bool OnLeftButtonUp(const GUI::IMouseEvent&) override { return m_record.mouseAnswer; }
    bool OnLeftClick(const GUI::IMouseEvent&) override { return m_record.mouseAnswer; }
    bool OnLeftDoubleClick(const GUI::IMouseEvent&) override { return m_record.mouseAnswer; }
    bool OnRightButtonDown(const GUI::IMouseEvent&) override { return m_record.mouseAnswer; }
    bool OnRightButtonUp(const GUI::IMouseEvent&) override { return m_record.mouseAnswer; }
    bool OnRightClick(const GUI::IMouseEvent&) override { return m_record.mouseAnswer; }
    bool OnRightDoubleClick(const GUI::IMouseEvent&) override { return m_record.mouseAnswer; }
    bool OnMouseEnter(const GUI::IMouseEvent&) override { return m_record.mouseAnswer; }
    bool OnMouseMove(const GUI::IMouseEvent&) override { return m_record.mouseAnswer; }
    bool OnMouseHover(const GUI::IMouseEvent&) override { return m_record.mouseAnswer; }
    bool OnMouseLeave(const GUI::IEvent&) override { return m_record.mouseAnswer; }
    bool OnMouseDrag(const GUI::IMouseEvent&) override { return m_record.mouseAnswer; }
    bool OnMouseWheel(const GUI::IMouseWheelEvent&) override { return m_record.mouseAnswer; }

    // ICustomWidgetKeyboardHandler
    bool WantsKey(const GUI::IKeyEvent&) override { return m_record.wantsKeys; }
    bool OnKeyDown(const GUI::IKeyEvent&) override
    {
        ++m_record.keyDowns;
        return m_record.keyAnswer;
    }
    bool OnKeyUp(const GUI::IKeyEvent&) override { return m_record.keyAnswer; }
    void OnSetFocus(const GUI::IEvent&) override { ++m_record.focusChanges; }
    void OnKillFocus(const GUI::IEvent&) override { ++m_record.focusChanges; }

private:
    void DrawAdapted(Graphics::NativeDC dc)
    {
        const std::unique_ptr<Graphics::IAdaptedDrawSurface> surface(Graphics::CreateAdaptedSurface(dc));
        if (surface == nullptr)
            return;
        // Red sits in the lowest byte, then green, then blue: the default colour is 0x0000FF,
        // which unpacks to (255, 0, 0).
        const Platform::Raster::ColorRef color = m_record.color;
        Graphics::SetSourceColor(*surface,
                                 Core::CRGBColor{static_cast<std::uint8_t>(color & 0xFF),
                                                 static_cast<std::uint8_t>((color >> 8) & 0xFF),
                                                 static_cast<std::uint8_t>((color >> 16) & 0xFF)},
                                 1.0);
        // The fill is stored as edges but the rectangle takes a size: {5, 2, 15, 8} becomes x 5, y
        // 2, width 10, height 6.
        const Platform::Raster::RectEdges& fill = m_record.fill;
        Graphics::FillRectangle(
            *surface, Core::C2DRectangle(fill.left, fill.top, fill.right - fill.left, fill.bottom - fill.top));
        // Comes after the last drawing call and before the unique_ptr deletes the surface on
        // return.
        surface->Detach();
    }

    CCustomWidgetRecord& m_record;
    int m_width;
    int m_height;
    Core::IMessageLog* m_log = nullptr;
};

class CTestCustomWidgetFactory : public AppEngine::ICustomWidgetFactory
{
public:
    explicit CTestCustomWidgetFactory(CCustomWidgetRecord& record) : m_record(record) {}

    // The clone shares the record but starts its own call count at 0, so nullFrom applies to each
    // factory separately.
    AppEngine::ICustomWidgetFactory* Clone() const override { return new CTestCustomWidgetFactory(m_record); }
    AppEngine::ICustomWidget* CreateWidget(const Containers::IConstNamedAttributes&) const override
    {
        // Calls that return null count too. With nullFrom at 2, calls 0 and 1 give widgets and all
        // later ones give null, leaving created at 2; a negative nullFrom never refuses.
        const int index = m_calls++;
        if (m_record.nullFrom >= 0 && index >= m_record.nullFrom)
            return nullptr;
        return new CTestCustomWidget(m_record);
    }

private:
    CCustomWidgetRecord& m_record;
    // Mutable because CreateWidget is const yet has to count its calls.
    mutable int m_calls = 0;
};

} // namespace Orvex::Testing
