#pragma once

#include "Orvex/Core/C2DRectangle.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/TArgCommand.h"
#include "Orvex/Core/TArgEventProvider.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/Core/TOwnership.h"
#include "Orvex/Core/TValue.h"
#include "Orvex/DataModel/Graphics/I2DGraphics.h"
#include "Orvex/GUI/CDragDropRegistry.h"
#include "Orvex/GUI/CKeyEventsManager.h"
#include "Orvex/GUI/CKeyboardTarget.h"
#include "Orvex/GUI/CMouseTarget.h"
#include "Orvex/GUI/IKeyboardTarget.h"
#include "Orvex/GUI/ILightWidget.h"
#include "Orvex/GUI/IMouseTarget.h"

#include <memory>
#include <vector>

namespace Orvex::Graphics
{
class IBitmap;
}

namespace Orvex::GUI
{
class ICursor;

// The base of every windowless widget (images, texts, controls, viewers,
// containers): the child list, visibility, position, opacity, blend mode,
// focus and mouse-over state, invalidation that climbs to the host, the
// recursive painting of the widget with its descendants (optionally through
// a cached bitmap) and the widget's own mouse and keyboard targets. A
// subclass supplies the graphics (GetGraphics) and calls
// ConnectGraphicsEvents once it exists and DisconnectGraphicsEvents in its
// destructor. Parents, hosts, input managers, drag sources and drop targets
// are never owned; owned children are deleted with the widget. Destroying a
// widget also takes it out of its parent's list. GUI thread only.
class CLightWidget : public virtual ILightWidget
{
public:
    // The target that the host calls: updates the owner's mouse-over state
    // and raises its pointer events around the owner's mouse handler.
    class CLightMouseTarget final : public IMouseTarget
    {
    public:
        explicit CLightMouseTarget(CLightWidget& owner) : m_owner(owner) {}

        void OnLeftButtonDown(const IMouseEvent& event) override;
        void OnLeftButtonUp(const IMouseEvent& event) override;
        void OnLeftClick(const IMouseEvent& event) override;
        void OnLeftDoubleClick(const IMouseEvent& event) override;
        void OnRightButtonDown(const IMouseEvent& event) override;
        void OnRightButtonUp(const IMouseEvent& event) override;
        void OnRightClick(const IMouseEvent& event) override;
        void OnRightDoubleClick(const IMouseEvent& event) override;
        void OnMouseEnter(const IMouseEvent& event) override;
        void OnMouseMove(const IMouseEvent& event) override;
        void OnMouseHover(const IMouseEvent& event) override;
        void OnMouseLeave(const IEvent& event) override;
        bool OnMouseDrag(const IMouseEvent& event) override;
        void OnMouseWheel(const IMouseWheelEvent& event) override;

        bool IsMouseOver() const { return m_mouseOver; }
        bool GetAutoFocus() const { return m_autoFocus; }
        void SetAutoFocus(bool autoFocus) { m_autoFocus = autoFocus; }

    private:
        void Press(const IMouseEvent& event);
        void SetMouseOver(bool over);

        CLightWidget& m_owner;
        bool m_mouseOver = false;
        bool m_autoFocus = false;
    };

    // The keyboard counterpart: the owner's keyboard handler, then its key
    // handlers by filter; focus changes update the owner's state.
    class CLightKeyboardTarget final : public IKeyboardTarget
    {
    public:
        explicit CLightKeyboardTarget(CLightWidget& owner) : m_owner(owner) {}

        void OnKeyDown(const IKeyEvent& event) override;
        void OnKeyUp(const IKeyEvent& event) override;
        void OnHotKey(const IHotKeyEvent& event) override;
        bool WantsKey(const IKeyEvent& event) override;
        void OnSetFocus(const IEvent& event) override;
        void OnKillFocus(const IEvent& event) override;

    private:
        void FocusChanged(const IEvent& event, bool gained);

        CLightWidget& m_owner;
    };

    // The owner's graphics with every shown descendant drawn over it, each
    // clipped to its own rectangle. With the opacity below 1 (or a blend mode
    // other than "over" on a widget with children) the content is drawn into
    // a bitmap first; a buffered widget keeps that bitmap until it is
    // invalidated with notification.
    class CRecursiveGraphics final : public Graphics::I2DGraphics
    {
    public:
        explicit CRecursiveGraphics(CLightWidget& owner);
        ~CRecursiveGraphics() override;
        CRecursiveGraphics(const CRecursiveGraphics&) = delete;
        CRecursiveGraphics& operator=(const CRecursiveGraphics&) = delete;

        void Draw(Graphics::IDrawSurface& surface) override;
        bool HitTest(const Core::C2DPoint& point) override;
        bool SetOpacity(double opacity) override;
        Core::C2DSize GetSize() const override;
        Core::IEventProvider& GetSizeChangedEvent() const override;
        void SetSize(const Core::C2DSize& size) override;
        Core::TIArgEventProvider<const Core::C2DRectangle&>& GetRedrawEvent() override { return m_redraw; }
        bool IsTransparent() override;

        void SetBuffered(bool buffered);
        bool IsBuffered() const { return m_buffered; }
        // Whether a buffered drawing waits to be made again.
        bool IsDirty() const { return m_dirty; }

    private:
        void OnOwnerInvalidated(const Core::C2DRectangle& rectangle);
        // Within a saved state the caller restores: clips to the owner's
        // rectangle of the given size and draws it.
        void DrawClipped(Graphics::IDrawSurface& surface, const Core::C2DSize& size);
        void DrawContent(Graphics::IDrawSurface& surface);
        void DrawThroughBitmap(Graphics::IDrawSurface& surface, double opacity);

        CLightWidget& m_owner;
        Core::TArgEventProvider<const Core::C2DRectangle&> m_redraw;
        Core::TArgCommand<CRecursiveGraphics, const Core::C2DRectangle&> m_invalidatedCommand;
        bool m_buffered = false;
        std::unique_ptr<Graphics::IBitmap> m_bitmap;
        bool m_dirty = true;
        // The bounds of what was invalidated since the bitmap was last drawn
        // (owner's coordinates): a kept bitmap is drawn again there alone.
        Core::C2DRectangle m_dirtyArea;
    };

    CLightWidget();
    // Deletes owned children and detaches the others, and leaves the parent's
    // list when the widget is still in one.
    ~CLightWidget() override;
    CLightWidget(const CLightWidget&) = delete;
    CLightWidget& operator=(const CLightWidget&) = delete;

    virtual Core::IEventProvider& GetInvalidatedEvent() { return m_invalidatedEvent; }
    virtual Core::TIArgEventProvider<const Core::C2DRectangle&>& GetInvalidatedRectEvent()
    {
        return m_invalidatedRectEvent;
    }
    // The targets that receive this widget's input between the light
    // targets' own steps; controls return their handlers, which chain to
    // these bases.
    virtual IKeyboardTarget& GetKeyboardHandler() { return m_keyboardHandler; }
    virtual IMouseTarget& GetMouseHandler() { return m_mouseHandler; }

    // Whether the top-level window holding the host is the active window.
    static bool IsInActiveWindow(IWidget* host);

    // Raised by SetPosition and MoveBy.
    Core::IEventProvider& GetPositionChangedEvent() { return m_positionChangedEvent; }

    // ILightWidget
    IInputManager* GetInputManager() override;
    void SetParent(ILightWidget* parent, bool owned, ILightWidget* above) override;
    void SetHost(IWidget* host, IInputManager* inputManager) override;
    Core::C2DPoint GetScreenPosition() override;
    Core::IEventProvider& GetTreeVisibilityChangedEvent() override { return m_treeVisibilityChangedEvent; }
    void NotifyTreeVisibilityChanged() override;
    void NotifyAbsolutePositionChanged() override;
    ILightWidget* GetParentLightWidget() override { return m_parent; }
    void AddChild(ILightWidget* child, bool owned, ILightWidget* above) override;
    bool RemoveChild(ILightWidget* child) override;
    void RemoveAllChildren() override;
    IChildIterator* CreateChildIterator() override;
    std::size_t GetChildCount() override { return m_children.size(); }
    ILightWidget* GetChildAt(std::size_t index) override
    {
        return index < m_children.size() ? m_children[index]->Get() : nullptr;
    }
    const Graphics::I2DGraphics& GetGraphics() const override;
    Graphics::I2DGraphics& GetGraphics() override = 0;
    const Graphics::I2DGraphics& GetRecursiveGraphics() const override { return m_recursiveGraphics; }
    Graphics::I2DGraphics& GetRecursiveGraphics() override { return m_recursiveGraphics; }
    IKeyboardTarget& GetKeyboardTarget() override { return m_lightKeyboardTarget; }
    IMouseTarget& GetMouseTarget() override { return m_lightMouseTarget; }
    IDragDropSource* QueryDragSource(const Core::C2DPoint& point) override;
    IDragDropTarget* QueryDropTarget(const Core::C2DPoint& point) override;
    const Core::TIConstValue<EWidgetState>& GetStateValue() const override { return m_state; }
    void SetBuffered(bool buffered) override { m_recursiveGraphics.SetBuffered(buffered); }
    bool IsBuffered() const override { return m_recursiveGraphics.IsBuffered(); }
    void SetBlendMode(int mode) override;
    int GetBlendMode() const override { return m_blendMode; }

    // IObject
    Platform::Windowing::WindowHandle GetRootHandle() const override;
    void Show(bool shown) override;
    bool IsShown() const override { return m_shown; }
    bool IsVisible() const override;
    Core::IEventProvider& GetVisibilityChangedEvent() override { return m_visibilityChangedEvent; }
    void SetPosition(const Core::C2DPoint& position) override;
    void MoveBy(const Core::C2DVector& delta) override;
    Core::C2DPoint GetPosition() const override { return m_position; }
    void BringToFront() override;
    bool IsTransparent() const override;
    void SetFocus(bool focus) override;
    bool HasFocus() const override;
    Core::IEventProvider& GetFocusChangedEvent() override { return m_focusChangedEvent; }
    void SetOpacity(float opacity) override;
    float GetOpacity() const override { return static_cast<float>(m_opacity); }
    Core::IEventProvider& GetOpacityChangedEvent() override { return m_opacityChangedEvent; }
    Core::TIArgEventProvider<const IEvent&>& GetNativeEventProvider() override { return m_nativeEvent; }

    // IWidgetBase
    void SetAcceptFocus(bool accept) override { m_acceptFocus = accept; }
    bool GetAcceptFocus() const override { return m_acceptFocus; }
    void SetAutoFocus(bool autoFocus) override;
    bool GetAutoFocus() const override { return m_lightMouseTarget.GetAutoFocus(); }
    bool IsMouseOver() const override { return m_lightMouseTarget.IsMouseOver(); }
    bool HasMouseCapture() const override;
    bool HitTest(const Core::C2DPoint& point) override;
    Core::TIArgEventProvider<const Core::C2DPoint&>& GetMouseHoverEvent() override { return m_mouseHoverEvent; }
    // Raised when the pointer enters and when it leaves.
    Core::IEventProvider& GetMouseLeaveEvent() override { return m_mouseOverChangedEvent; }
    Core::TIArgEventProvider<const Core::C2DPoint&>& GetMouseMoveEvent() override { return m_mouseMoveEvent; }
    Core::TIArgEventProvider<const IMouseEvent&>& GetMouseButtonEvent() override { return m_mouseButtonEvent; }
    Core::TIArgEventProvider<const IMouseEvent&>& GetMouseDoubleClickEvent() override { return m_doubleClickEvent; }
    Core::TIArgEventProvider<const IMouseWheelEvent&>& GetMouseWheelEvent() override { return m_wheelEvent; }
    void SetMouseSensitive(bool sensitive) override { m_mouseSensitive = sensitive; }
    bool IsMouseSensitive() const override { return m_mouseSensitive; }
    KeyEventProvider& GetKeyDownEvent(IKeyEventFilter* filter) override;
    KeyEventProvider& GetKeyUpEvent(IKeyEventFilter* filter) override;
    bool AddDragSource(IDragDropSource* source) override;
    bool RemoveDragSource(IDragDropSource* source) override;
    bool AddDropTarget(IDragDropTarget* target) override;
    bool RemoveDropTarget(IDragDropTarget* target) override;
    void Invalidate(const Core::C2DRectangle& rectangle) override { InvalidateRect(rectangle, true); }
    void InvalidateAll() override;
    void SetCursor(const ICursor* cursor) override;
    const ICursor* GetCursor() const override { return m_cursor.get(); }
    IWidget* GetParentWidget() override;
    // The position in the host's client area.
    Core::C2DPoint GetOriginInParent() const override;
    Core::IEventProvider& GetAbsolutePositionChangedEvent() override { return m_absolutePositionChangedEvent; }

    // IConstEnable / IEnable: the widget's own flag only.
    bool IsEnabled() const override { return m_enabled; }
    Core::IEventProvider& GetEnabledChangedEvent() const override { return m_enabledChangedEvent; }
    void SetEnabled(bool enabled) override;

    // IConst2DSize / I2DSize: the graphics' size; the widget hears of a
    // change through the graphics' size event.
    Core::C2DSize GetSize() const override;
    Core::IEventProvider& GetSizeChangedEvent() const override { return m_sizeChangedEvent; }
    void SetSize(const Core::C2DSize& size) override;

protected:
    void ConnectGraphicsEvents();
    void DisconnectGraphicsEvents();
    // Repaints the old and the new area and raises the size changed event.
    virtual void OnGraphicsSizeChanged();
    void UpdateState();
    // Invalidates the rectangle up to the host when shown; with notify also
    // raises the invalidated events (so buffered drawings are made again).
    void InvalidateRect(const Core::C2DRectangle& rectangle, bool notify);
    void InvalidateOwnArea();

private:
    using ChildRecord = Core::TOwnership<ILightWidget>;
    class CChildIterator;

    // Runs a handler call; false when the widget was deleted meanwhile (a
    // click or key that ran a nested loop in which the skin unloaded), and
    // the caller then touches nothing of it.
    template <typename F>
    bool SurvivesHandler(F&& call)
    {
        const std::shared_ptr<bool> alive = m_alive;
        call();
        return *alive;
    }

    std::vector<std::unique_ptr<ChildRecord>>::iterator FindChild(const ILightWidget* child);
    Core::C2DRectangle GetChildRectangle(const ILightWidget& child) const;
    void AnnounceDragAndDrop(IInputManager& manager, bool enable);
    void AnnounceDropTypes(IInputManager& manager, IDragDropTarget& target, bool enable);
    void RequestAutoFocus();
    void MovedTo(const Core::C2DPoint& position);

    std::vector<std::unique_ptr<ChildRecord>> m_children;
    bool m_shown = true;
    bool m_enabled = true;
    bool m_mouseSensitive = true;
    Core::C2DPoint m_position;
    double m_opacity = 1.0;
    int m_blendMode = 2;
    Core::TValue<EWidgetState> m_state{kWidgetStateNormal};
    std::unique_ptr<ICursor> m_cursor;
    ILightWidget* m_parent = nullptr;
    IWidget* m_host = nullptr;
    IInputManager* m_inputManager = nullptr;

    Core::CEventProvider m_visibilityChangedEvent;
    mutable Core::CEventProvider m_enabledChangedEvent;
    Core::CEventProvider m_positionChangedEvent;
    Core::CEventProvider m_invalidatedEvent;
    Core::TArgEventProvider<const Core::C2DRectangle&> m_invalidatedRectEvent;
    mutable Core::CEventProvider m_sizeChangedEvent;
    Core::CEventProvider m_mouseOverChangedEvent;
    Core::CEventProvider m_focusChangedEvent;
    Core::CEventProvider m_opacityChangedEvent;
    Core::CEventProvider m_absolutePositionChangedEvent;
    Core::CEventProvider m_treeVisibilityChangedEvent;
    Core::TArgEventProvider<const Core::C2DPoint&> m_mouseHoverEvent;
    Core::TArgEventProvider<const Core::C2DPoint&> m_mouseMoveEvent;
    Core::TArgEventProvider<const IMouseEvent&> m_mouseButtonEvent;
    Core::TArgEventProvider<const IMouseEvent&> m_doubleClickEvent;
    Core::TArgEventProvider<const IMouseWheelEvent&> m_wheelEvent;
    Core::TArgEventProvider<const IEvent&> m_nativeEvent;

    CKeyEventsManager m_keyDownHandlers;
    CKeyEventsManager m_keyUpHandlers;
    CKeyboardTarget m_keyboardHandler;
    CMouseTarget m_mouseHandler;
    CLightMouseTarget m_lightMouseTarget;
    CLightKeyboardTarget m_lightKeyboardTarget;
    CRecursiveGraphics m_recursiveGraphics;
    bool m_acceptFocus = true;
    Core::TArgCommand<CLightWidget, const Core::C2DRectangle&> m_invalidateCommand;
    Core::TCommand<CLightWidget> m_graphicsSizeCommand;
    Core::C2DSize m_lastGraphicsSize;
    CDragDropRegistry m_dragDrop;
    bool m_childListGuard = false;
    // Set by the destructor: the subclass and its graphics are gone.
    bool m_destroying = false;
    // Whether ConnectGraphicsEvents ran without its matching disconnect.
    bool m_graphicsConnected = false;
    // Cleared by the destructor; a running handler holds a copy.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace Orvex::GUI
