#pragma once

#include "Orvex/Core/C2DPoint.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/GUI/CNativeWidgetEventsHandler.h"
#include "Orvex/GUI/CWidgetRoot.h"
#include "Orvex/GUI/TGUIWin32TimerProvider.h"
#include "Orvex/System/GUI/CWin32WindowThreadInvoker.h"
#include "Platform/Raster/RasterHandles.h"
#include "Platform/Windowing/WindowClass.h"

#include <cstdint>
#include <memory>

namespace Orvex::Graphics
{
class I2DDrawer;
class IDrawSurface;
} // namespace Orvex::Graphics

namespace Orvex::Runtime
{
class CDynamicObject;
}

namespace Orvex::GUI
{
class CRecursiveWidgetDrawer;
class CWin32DragDropHelper;
class CWidgetDrawer;
class IWidgetEventsTarget;

// A widget bound to exactly one native window, its own or somebody else's:
// it takes the window's procedure over (remembering the previous one), runs
// every message through the pre-filter, the default procedure and the typed
// events, owns the timers, the invoker and the drawers that need the window,
// and gives the window back its procedure when the window goes or the object
// is deleted. GUI thread only; other threads come in through the invoker.
class CWidgetBase : public CWidgetRoot
{
public:
    CWidgetBase();
    // Detaches (queued commands dropped), then destroys the native window.
    ~CWidgetBase() override;

    // Destroys the window; when its destruction is already under way further
    // up the stack, lets go of it at once, giving it back its own procedure
    // for the WM_NCDESTROY still to come.
    void DestroyNative() override;

    // The drawer that paints the widget with its opacity into a context.
    virtual CWidgetDrawer& GetDrawer();
    virtual const CWidgetDrawer& GetDrawer() const;
    // Paints the widget into the context; the base asks the window to print
    // itself (WM_PRINT).
    virtual void PrintTo(Platform::Raster::DCHandle dc);
    // Paints the widget onto the surface through its device context.
    virtual void DrawOn(Graphics::IDrawSurface& surface);
    // True when the widget applies its opacity itself.
    virtual bool DrawsOpacity() const { return false; }
    // Pre-filter, OnNativeEvent, typed events, native-event provider.
    virtual void HandleNativeEvent(INativeEvent& event);
    virtual void CallDefaultProcedure(INativeEvent& event) { CallDefaultWindowProc(event); }
    virtual IWidgetEventsTarget& GetEventsTarget() { return m_eventsHandler; }
    // Draws the widget and its visible child windows onto a surface.
    Graphics::I2DDrawer& GetRecursiveDrawer();

    // Takes the window over; a second attach keeps the first previous
    // procedure.
    void AttachNativeWindow(Platform::Windowing::WindowHandle window);
    // Gives the window back its previous procedure and drops queued commands.
    void DetachNativeWindow();
    void UpdateNow();
    bool IsUpdatePending() const { return m_updatePending; }
    void SetHoverTime(int milliseconds) { m_hoverTime = milliseconds; }
    // The drag sources and drop targets of the window, and its drag loop.
    CWin32DragDropHelper& GetDragDropHelper() { return *m_dragDrop; }
    // The procedure found before the framework's (null: the system default).
    Platform::Windowing::WindowProcedure GetPreviousProcedure() const { return m_previousProcedure; }
    // The framework's procedure that attached windows get.
    static Platform::Windowing::LResult WidgetProcedure(Platform::Windowing::WindowHandle window,
                                                        Platform::Windowing::MessageId id,
                                                        Platform::Windowing::WParam wParam,
                                                        Platform::Windowing::LParam lParam);

    // IWindowProc
    void CallDefaultWindowProc(INativeEvent& event) override;

    // Overrides that need the window taken over.
    void SetEnabled(bool enabled) override;
    void Show(bool shown) override;
    void SetOpacity(float opacity) override;
    bool HasMouseCapture() const override;
    bool AddDragSource(IDragDropSource* source) override;
    bool RemoveDragSource(IDragDropSource* source) override;
    bool AddDropTarget(IDragDropTarget* target) override;
    bool RemoveDropTarget(IDragDropTarget* target) override;
    void Invalidate(const Core::C2DRectangle& rectangle) override;
    void InvalidateRect(const Core::C2DRectangle& rectangle, bool allChildren) override;
    System::ITimerProvider& GetTimerProvider() override { return m_timerProvider; }
    System::IThreadInvoker& GetThreadInvoker() override { return m_invoker; }
    bool IsTabStop() const override;
    void SetTabStop(bool tabStop) override;
    void SetPaintOnErase(bool) override {}
    void SetDragMode(int) override {}
    void SetUpdateOnInvalidate(bool update) override { m_updateOnInvalidate = update; }
    void* QueryInterface(const char* interfaceId) override;

protected:
    // The widget's own handling between the pre-filter and the typed events;
    // the base runs the default procedure.
    virtual void OnNativeEvent(INativeEvent& event) { CallDefaultProcedure(event); }
    // Answers whether the default procedure runs; hands out the enabled
    // provider when WM_ENABLE really changed the state.
    bool PreTranslateMessage(INativeEvent& event, Core::CEventProvider*& enableChangedOut);
    void DispatchNativeEvent(INativeEvent& event, Core::CEventProvider* enableChanged);
    // The invoker the widget's messages were posted through.
    CWin32WindowThreadInvoker& OwnInvoker() { return m_invoker; }
    // Takes the focus when asked and re-arms hover and leave tracking.
    void TrackMouse();
    // Asks for WM_MOUSEHOVER and WM_MOUSELEAVE.
    void StartMouseTracking();

private:
    // What invalidation needs of the window's place: asked again only when
    // the window system's geometry generation or the window changed. Read
    // and written on the widget's GUI thread, like the rest of invalidation.
    struct WindowPlace
    {
        Platform::Windowing::WindowHandle window;
        Platform::Windowing::WindowHandle parent;
        std::uint64_t generation = 0;
        Core::C2DPoint clientOffset;
        bool child = false;
        bool hasChildWindow = false;
        // Whether no level up to the top has a sibling window above it: a
        // z-order change bumps the generation too, so the answer holds with
        // the rest of the record. Siblings' transparency is asked every time.
        bool aloneKnown = false;
        bool alone = false;
        bool known = false;
    };
    const WindowPlace& PlaceOf(Platform::Windowing::WindowHandle window);
    void ForgetWindow();

    std::unique_ptr<CWin32DragDropHelper> m_dragDrop;
    Platform::Windowing::WindowProcedure m_previousProcedure = nullptr;
    TGUIWin32TimerProvider<IWidget> m_timerProvider;
    CWin32WindowThreadInvoker m_invoker;
    std::unique_ptr<CWidgetDrawer> m_drawer;
    std::unique_ptr<CRecursiveWidgetDrawer> m_recursiveDrawer;
    int m_hoverTime = -1;
    bool m_updatePending = false;
    bool m_updateOnInvalidate = false;
    Core::TCommand<CWidgetBase> m_updateCommand;
    CNativeWidgetEventsHandler m_eventsHandler;
    Platform::Windowing::WindowHandle m_lastRoot;
    Platform::Windowing::WindowHandle m_parentHandle;
    WindowPlace m_place;
};

// The framework widget stored on the window, or null.
CWidgetBase* GetAdapterFromHandle(Platform::Windowing::WindowHandle window);

// Publishes the widget on the object under IWidget::kInterfaceId. False when
// the key is taken; an owned widget is then deleted.
bool AddWidgetToDynamicObject(Runtime::CDynamicObject& object, IWidget* widget, bool owned);

} // namespace Orvex::GUI
