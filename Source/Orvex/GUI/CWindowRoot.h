/*
 * Keeps a window's state in protected members and answers most of the inline getters from them
 * without asking the native window, so code that changes the native state has to update the
 * matching member too. Event getters hand out references to member providers, which callers may
 * use no longer than the object lives. HasNativeHandle tests m_window itself, so creation and
 * destruction show through that one member.
 */
#pragma once

#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/TArgEventProvider.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/Core/TOwnership.h"
#include "Orvex/GUI/CDefaultButtonManager.h"
#include "Orvex/GUI/IWindow.h"
#include "Orvex/GUI/IWidget.h"
#include "Orvex/GUI/IWindowProc.h"

namespace Orvex::GUI
{

// The state of a top-level window and every operation that needs only its
// native handle: title, flags, cached position and size, opacity, its
// events, its content holder and default-button manager. The window base
// (CWindowBase) adds the window procedure. GUI thread only.
class CWindowRoot : public virtual IWindow, public virtual IWindowProc
{
public:
    CWindowRoot();
    // Runs after the derived parts are gone, so a virtual call made from here reaches this class's
    // version at best. A derived class that needs its own OnDestroy handling has to call
    // DestroyNative in its own destructor.
    ~CWindowRoot() override;
    CWindowRoot(const CWindowRoot&) = delete;
    CWindowRoot& operator=(const CWindowRoot&) = delete;

    // WM_CLOSE hides the window instead of destroying it.
    virtual void SetHideOnClose(bool hide) { m_hideOnClose = hide; }
    // Notified first when the object is deleted.
    virtual Core::IEventProvider& GetDeletedEvent() { return m_deletedEvent; }

    // IWindow
    Platform::Windowing::WindowHandle GetNativeHandle() const override { return m_window; }
    void SetTopMost() override;
    Core::IEventProvider& GetClosedByUserEvent() override { return m_closedByUserEvent; }
    Core::IEventProvider& GetMoveEvent() override { return m_moveEvent; }
    void SetTitle(const char* title) override;
    const char* GetTitle() override;
    CDefaultButtonManager& GetDefaultButtonManager() override { return m_defaultButtons; }
    // Stores the flag without touching the native window, so it can be called before one exists.
    void SetCloseOnEscape(bool close) override { m_closeOnEscape = close; }

    // IObject
    Platform::Windowing::WindowHandle GetRootHandle() const override;
    void Show(bool shown) override;
    bool IsShown() const override { return m_shown; }
    bool IsVisible() const override;
    Core::IEventProvider& GetVisibilityChangedEvent() override { return m_visibilityChangedEvent; }
    void SetPosition(const Core::C2DPoint& position) override;
    void MoveBy(const Core::C2DVector& delta) override;
    Core::C2DPoint GetPosition() const override;
    void BringToFront() override;
    bool IsTransparent() const override;
    void SetFocus(bool focus) override;
    bool HasFocus() const override;
    Core::IEventProvider& GetFocusChangedEvent() override { return m_focusChangedEvent; }
    void SetOpacity(float opacity) override;
    float GetOpacity() const override { return m_opacity; }
    Core::IEventProvider& GetOpacityChangedEvent() override { return m_opacityChangedEvent; }
    Core::TIArgEventProvider<const IEvent&>& GetNativeEventProvider() override { return m_nativeEvent; }

    // IEnable
    void SetEnabled(bool enabled) override;
    bool IsEnabled() const override { return m_enabled; }
    // A const getter that returns a non-const provider, which is why m_enabledChangedEvent is
    // mutable; m_sizeChangedEvent is mutable for the same reason.
    Core::IEventProvider& GetEnabledChangedEvent() const override { return m_enabledChangedEvent; }

    // I2DSize: the outer size.
    void SetSize(const Core::C2DSize& size) override;
    Core::C2DSize GetSize() const override;
    Core::IEventProvider& GetSizeChangedEvent() const override { return m_sizeChangedEvent; }

    // ISystemObject
    void DestroyNative() override;
    Core::IEventProvider& GetCreateEvent() override { return m_createEvent; }
    Core::IEventProvider& GetDestroyEvent() override { return m_destroyEvent; }
    bool HasNativeHandle() const override { return static_cast<bool>(m_window); }
    Core::C2DSize GetClientSize() const override;
    Core::C2DRectangle GetClientRectInWindow() const override;
    void SendNativeMessage(INativeEvent& event) override;

protected:
    // The content's size becomes the client size.
    void FitToContent();

    Platform::Windowing::WindowHandle m_window;
    Core::CEventProvider m_createEvent;
    Core::CEventProvider m_destroyEvent;
    Core::CEventProvider m_deletedEvent;
    mutable Core::CEventProvider m_sizeChangedEvent;
    Core::CEventProvider m_focusChangedEvent;
    Core::CEventProvider m_opacityChangedEvent;
    mutable Core::CEventProvider m_enabledChangedEvent;
    Core::CEventProvider m_visibilityChangedEvent;
    Core::CEventProvider m_closedByUserEvent;
    Core::CEventProvider m_moveEvent;
    // Handlers receive the native event by const reference and can't change it through this
    // provider.
    Core::TArgEventProvider<const IEvent&> m_nativeEvent;
    Core::CCharString m_title;
    bool m_enabled = true;
    // Mutable so that const members such as GetSize can write it; the same holds for
    // m_cachedPosition and GetPosition.
    mutable Core::C2DSize m_cachedSize;
    // Kept apart from the handle: IsShown can answer true while HasNativeHandle still answers
    // false.
    bool m_shown = true;
    mutable Core::C2DPoint m_cachedPosition;
    float m_opacity = 1.0f;
    // Starts with a null widget, so code that uses the content has to cope with there being none.
    Core::TOwnership<IWidget> m_content{nullptr, 0};
    Core::TCommand<CWindowRoot> m_fitToContentCommand;
    // Outlives the members of derived classes. A derived class that registers its own buttons here
    // has to take them out in its destructor, or the manager would be left with pointers to
    // destroyed buttons.
    CDefaultButtonManager m_defaultButtons;
    bool m_closeOnEscape = false;
    bool m_closedByUser = false;
    bool m_hideOnClose = false;
};

} // namespace Orvex::GUI
