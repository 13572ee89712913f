#pragma once

#include "Orvex/Core/TCommand.h"
#include "Orvex/Core/TOwnership.h"
#include "Orvex/GUI/CWidget.h"
#include "Orvex/GUI/CWidgetEventsTarget.h"
#include "Orvex/GUI/IInputManager.h"
#include "Orvex/GUI/IKeyboardTarget.h"
#include "Orvex/GUI/ILightWidget.h"
#include "Orvex/GUI/IMouseTarget.h"

#include <map>
#include <string>

namespace Orvex::GUI
{

// The native child widget that hosts one tree of light widgets: it paints
// the root's recursive graphics through a back buffer, keeps its window's
// size and enabled state in step with the root, routes the window's mouse and
// key input to the light widget concerned (pressed, hovered or focused, with
// the event moved into that widget's coordinates), lets clicks through where
// no light widget is hit and keeps the tree's drag-and-drop registrations.
// Clicks of light widgets are made here from button-up: a click reaches only
// the widget that got the button-down. GUI thread only.
class CLightWidgetAdapter : public CWidget, public CWidgetEventsTarget
{
public:
    class CMouseTarget;

    // Focus, mouse capture and drag-and-drop registrations of the tree.
    // Widgets are plain pointers: the tree reports removals, so none of them
    // outlives its widget.
    class CInputManager final : public IInputManager
    {
    public:
        CInputManager(CLightWidgetAdapter& host, CMouseTarget& mouseTarget);

        ILightWidget* SetFocusWidget(ILightWidget* widget) override;
        ILightWidget* GetFocusWidget() override;
        void RequestAutoFocus() override { m_autoFocusPending = true; }
        ILightWidget* SetMouseCapture(ILightWidget* widget) override;
        ILightWidget* GetMouseCapture() override { return m_capture; }
        bool HasMouseCapture(const ILightWidget* widget) override { return widget != nullptr && widget == m_capture; }
        void EnableDragSource(bool enable) override;
        void EnableDropTarget(const char* type, bool enable) override;
        // Also forgets the widget's descendants.
        void OnWidgetRemoved(ILightWidget* widget) override;

        // How many widgets of the tree offer a drag source, and how many
        // registrations there are per data type: the drag and drop of the
        // adapter's window follows them.
        int GetDragSourceCount() const { return m_dragSourceCount; }
        int GetDropTargetCount() const { return m_dropTargetCount; }
        int GetDropTypeCount(const char* type) const;

    private:
        CLightWidgetAdapter& m_host;
        CMouseTarget& m_mouseTarget;
        ILightWidget* m_focus = nullptr;
        ILightWidget* m_capture = nullptr;
        int m_dragSourceCount = 0;
        int m_dropTargetCount = 0;
        std::map<std::string, int> m_dropTypes;
        bool m_autoFocusPending = true;
        // Set while the native focus is moved, whose messages come back here.
        bool m_movingNativeFocus = false;
    };

    // Picks the light widget that each pointer call concerns.
    class CMouseTarget final : public IMouseTarget
    {
    public:
        CMouseTarget(ILightWidget& root, CLightWidgetAdapter& host, CInputManager& inputManager);

        void OnLeftButtonDown(const IMouseEvent& event) override;
        void OnLeftButtonUp(const IMouseEvent& event) override;
        // Clicks are made from button-up.
        void OnLeftClick(const IMouseEvent&) override {}
        void OnLeftDoubleClick(const IMouseEvent& event) override;
        void OnRightButtonDown(const IMouseEvent& event) override;
        void OnRightButtonUp(const IMouseEvent& event) override;
        void OnRightClick(const IMouseEvent&) override {}
        void OnRightDoubleClick(const IMouseEvent& event) override;
        void OnMouseEnter(const IMouseEvent& event) override;
        void OnMouseMove(const IMouseEvent& event) override;
        void OnMouseHover(const IMouseEvent& event) override;
        void OnMouseLeave(const IEvent& event) override;
        bool OnMouseDrag(const IMouseEvent& event) override;
        void OnMouseWheel(const IMouseWheelEvent& event) override;

        ILightWidget* GetHoveredWidget() const { return m_hovered; }
        void SetHoveredWidget(ILightWidget* widget) { m_hovered = widget; }

    private:
        void Press(const IMouseEvent& event, bool left);
        void Release(const IMouseEvent& event, bool left);

        ILightWidget& m_root;
        CLightWidgetAdapter& m_host;
        CInputManager& m_inputManager;
        ILightWidget* m_hovered = nullptr;
    };

    // Hands key calls and focus changes to the focus widget.
    class CKeyboardTarget final : public IKeyboardTarget
    {
    public:
        explicit CKeyboardTarget(CInputManager& inputManager) : m_inputManager(inputManager) {}

        void OnKeyDown(const IKeyEvent& event) override;
        void OnKeyUp(const IKeyEvent& event) override;
        void OnHotKey(const IHotKeyEvent& event) override;
        bool WantsKey(const IKeyEvent& event) override;
        void OnSetFocus(const IEvent& event) override;
        void OnKillFocus(const IEvent& event) override;

    private:
        CInputManager& m_inputManager;
    };

    // Attaches the root (null: an empty one of its own) and takes its size
    // and enabled state. An owned root is deleted with the adapter; another
    // is left detached.
    CLightWidgetAdapter(ILightWidget* root, bool owned);
    ~CLightWidgetAdapter() override;

    // The light widget that input at the point (in W's coordinates) concerns:
    // the topmost visible child containing the point that yields one, else W
    // itself when it is enabled, mouse-sensitive and hit there.
    static ILightWidget* FindLightWidgetAt(ILightWidget& widget, const Core::C2DPoint& point);
    // The same search for a widget that also accepts the focus.
    static ILightWidget* FindFocusableWidgetAt(ILightWidget& widget, const Core::C2DPoint& point);
    // Whether the widget or a descendant can take mouse input.
    static bool AnyMouseSensitive(ILightWidget& widget);
    // The event seen from the widget: moved by minus its position in the host.
    static Core::C2DVector GetOffsetInHost(ILightWidget& widget);

    virtual ILightWidget* GetLightWidget() { return m_root.Get(); }
    CInputManager& GetInputManager() { return m_inputManager; }
    // Clears focus and hover, then removes every child of the root.
    void RemoveAllLightWidgets();

    // CWidget
    IWidgetEventsTarget& GetEventsTarget() override { return *this; }
    bool Create(IWidget& parent) override;
    Graphics::I2DGraphics* GetGraphics() override { return &m_root.Get()->GetRecursiveGraphics(); }
    IMouseTarget& GetMouseTarget() override { return m_mouseTarget; }
    IKeyboardTarget& GetKeyboardTarget() override { return m_keyboardTarget; }
    bool HitTestNative(const Core::C2DPoint& point) override;
    void OnCaptureLost() override { m_inputManager.SetMouseCapture(nullptr); }

    // IWidgetBase: the adapter counts as sensitive while any light widget is.
    bool IsMouseSensitive() const override;
    void SetMouseSensitive(bool sensitive) override;
    void SetCursor(const ICursor* cursor) override;
    const ICursor* GetCursor() const override;

    // IWidgetEventsTarget
    void OnDestroy(const IEvent& event) override;
    void OnSize(const ISizeEvent& event) override;
    void OnEnable(const IEnableEvent& event) override;

private:
    void OnRootSizeChanged();
    void OnRootEnabledChanged();

    Core::TOwnership<ILightWidget> m_root;
    CInputManager m_inputManager;
    CMouseTarget m_mouseTarget;
    CKeyboardTarget m_keyboardTarget;
    Core::TCommand<CLightWidgetAdapter> m_sizeCommand;
    Core::TCommand<CLightWidgetAdapter> m_enableCommand;
};

} // namespace Orvex::GUI
