#pragma once

#include "Orvex/AppEngine/SkinBindings/CWidgetOpenList.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/IDisconnect.h"
#include "Orvex/Core/TCommand.h"
#include "Platform/Windowing/WindowHandle.h"

namespace Orvex::GUI
{
class CWindowRoot;
class IWindow;
} // namespace Orvex::GUI

namespace Orvex::AppEngine
{

// The controller of a skin window: the open list of what the window holds
// (run when the window opens, reset when its native window goes), the
// requested visibility, modality and screen position, and the values the
// model shows as "<id>.visible", "<id>.modal", "<id>.h_position" and
// "<id>.v_position", with the window's focus, opacity and title. A position of 2 to the 53rd means none is set: the
// window is centred first. Once placed, the positions follow the window's
// moves. The window is not owned; when it is deleted first the controller
// forgets it. GUI thread only.
class CWindowController : public virtual Core::IDisconnect
{
public:
    static constexpr double kNoPosition = 9007199254740992.0;

    // Null: a controller without window, which does nothing.
    explicit CWindowController(GUI::IWindow* window);
    ~CWindowController() override;
    CWindowController(const CWindowController&) = delete;
    CWindowController& operator=(const CWindowController&) = delete;

    CWidgetOpenList& GetOpenList() { return m_openList; }
    GUI::IWindow* GetWindow() const { return m_window; }

    // Run by the enclosing open list: the window is opened from now on and
    // takes its current visibility; true once its native window exists.
    bool OnOpen();
    // Showing an opened window creates its native window when needed, opens
    // the list, places the window and disables its owner while it is modal.
    void SetVisible(bool visible);
    bool IsVisible() const;
    void SetModal(bool modal);
    bool IsModal() const { return m_modal; }
    // A NaN writes nothing. A shown window moves at once, rounded half away
    // from zero and saturated to the screen's integer range.
    void SetHPosition(double x);
    void SetVPosition(double y);
    double GetHPosition() const { return m_hPosition; }
    double GetVPosition() const { return m_vPosition; }
    // The window's own state, read and written through the controller so
    // that a window gone first reads the defaults (no focus, opaque, no
    // title) and takes no writes.
    bool HasFocus() const;
    void SetFocus(bool focus);
    float GetOpacity() const;
    void SetOpacity(float opacity);
    const char* GetTitle() const;
    void SetTitle(const char* title);
    void SetResetPositionOnClose(bool reset) { m_resetPositionOnClose = reset; }
    bool GetResetPositionOnClose() const { return m_resetPositionOnClose; }
    // Moves the window to the requested position when it is opened, exists
    // and is shown; true when it did.
    bool ApplyPositionIfShown();
    // Centres the window when either position is not set, then each set
    // position replaces its coordinate.
    void ApplyPosition();

    bool IsOpened() const { return m_opened; }
    bool IsPositioned() const { return m_positioned; }

    Core::IEventProvider& GetHPositionChangedEvent() { return m_hPositionChanged; }
    Core::IEventProvider& GetVPositionChangedEvent() { return m_vPositionChanged; }
    Core::IEventProvider& GetVisibilityChangedEvent() { return m_visibilityChanged; }
    // The window's focus and opacity changes, passed on.
    Core::IEventProvider& GetFocusChangedEvent() { return m_focusChanged; }
    Core::IEventProvider& GetOpacityChangedEvent() { return m_opacityChanged; }

    // Cuts the controller from its window and forgets it; later calls do
    // nothing.
    void Disconnect() override;

private:
    void OnClosed();
    void OnMoved();
    void OnVisibilityChanged();
    void OnWindowDeleted();
    void OnFocusChanged() { m_focusChanged.Notify(); }
    void OnOpacityChanged() { m_opacityChanged.Notify(); }
    // The placement without following the moves it makes, then the stored
    // positions take the window's.
    void Place(bool keepOnScreen);
    void FollowWindowPosition();
    void StorePositions(double x, double y);
    bool HasNativeWindow() const;

    CWidgetOpenList m_openList;
    bool m_resetPositionOnClose = false;
    Core::CEventProvider m_hPositionChanged;
    Core::CEventProvider m_vPositionChanged;
    Core::CEventProvider m_visibilityChanged;
    Core::CEventProvider m_focusChanged;
    Core::CEventProvider m_opacityChanged;
    bool m_modal = false;
    GUI::IWindow* m_window;
    // The window's deletion notice, when the window offers one.
    GUI::CWindowRoot* m_windowRoot = nullptr;
    Core::TCommand<CWindowController> m_closedHandler;
    Core::TCommand<CWindowController> m_visibilityHandler;
    Core::TCommand<CWindowController> m_movedHandler;
    Core::TCommand<CWindowController> m_deletedHandler;
    Core::TCommand<CWindowController> m_focusHandler;
    Core::TCommand<CWindowController> m_opacityHandler;
    bool m_opened = false;
    bool m_positioned = false;
    bool m_followVisibility = true;
    bool m_placing = false;
    // The owner of the native window when it was last placed, for the one
    // made again after it went.
    Platform::Windowing::WindowHandle m_owner;
    double m_hPosition = kNoPosition;
    double m_vPosition = kNoPosition;
};

} // namespace Orvex::AppEngine
