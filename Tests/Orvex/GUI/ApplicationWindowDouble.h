/*
 * Puts a real native window behind the IWindow interface and lets a test watch its messages. The
 * constructor passes the object's address along with the creation, Procedure stores it with the
 * window on WM_CREATE, and each later message finds the object there, is recorded, goes to the
 * test's callback and only then takes effect. Destruction runs the same way: WM_DESTROY notifies
 * the listeners and WM_NCDESTROY clears the handle. The window holds the object's address, so the
 * object must stay in place as long as the native window exists.
 */
#pragma once

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/TArgEventProvider.h"
#include "Orvex/GUI/CApplication.h"
#include "Orvex/GUI/IEvent.h"
#include "Orvex/GUI/IWindow.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

namespace OrvexTest
{

namespace W = Platform::Windowing;

// A top-level window for the application's tests: a native window whose
// destruction notifies the destroy event and whose accelerator commands go
// to the current application, as the framework's top-level windows do.
class CApplicationWindowDouble final : public Orvex::GUI::IWindow
{
public:
    static constexpr const char* kClass = "HalvaneTestApplicationWindow";

    CApplicationWindowDouble()
    {
        W::WindowSystem& system = W::WindowSystem::Instance();
        // The class stays registered from one instance to the next, so only the first one
        // registers it.
        if (!system.IsWindowClassRegistered(kClass))
            system.RegisterWindowClass(W::WindowClass{kClass, &Procedure});
        W::WindowCreateInfo info;
        info.className = kClass;
        info.createParam = this;
        info.style = W::WS_VISIBLE | W::WS_CAPTION;
        info.x = 50;
        info.y = 60;
        info.width = 400;
        info.height = 300;
        // The handle arrives only when creation has finished. Messages sent during creation are
        // already recorded, but GetNativeHandle is still empty for a callback or listener at that
        // time.
        m_window = system.CreateWindow(info);
    }
    ~CApplicationWindowDouble() override
    {
        // Empty if the window was destroyed earlier. Doing this in the destructor's body matters:
        // Procedure still uses the log, the callback and the destroy event, which are members and
        // go only afterwards.
        if (m_window)
            W::WindowSystem::Instance().DestroyWindow(m_window);
    }

    // Holds ids only and is not cleared here, so a count covers the window's whole life, creation
    // included.
    std::vector<W::MessageId> m_received;
    // Runs for every message the window receives, after it is recorded.
    std::function<void(W::MessageId, W::WParam, W::LParam)> m_onMessage;

    W::WindowHandle GetNativeHandle() const override { return m_window; }
    // The one event that is really notified. The other plain event getters share m_other, which
    // stays silent.
    Orvex::Core::IEventProvider& GetDestroyEvent() override { return m_destroy; }
    Orvex::Core::IEventProvider& GetCreateEvent() override { return m_other; }
    bool HasNativeHandle() const override { return static_cast<bool>(m_window); }
    // Does not clear m_window itself; Procedure does so when WM_NCDESTROY arrives, whoever
    // destroys the window.
    void DestroyNative() override { W::WindowSystem::Instance().DestroyWindow(m_window); }

    // The rest is not used by the application.
    void SetTopMost() override {}
    Orvex::Core::IEventProvider& GetClosedByUserEvent() override { return m_other; }
    Orvex::Core::IEventProvider& GetMoveEvent() override { return m_other; }
    void SetTitle(const char*) override {}
    const char* GetTitle() override { return ""; }
    Orvex::GUI::IWidget* GetContent() const override { return nullptr; }
    void SetContent(Orvex::GUI::IWidget*, bool) override {}
    // There is no manager to return a reference to, so a call ends the test run at once.
    Orvex::GUI::CDefaultButtonManager& GetDefaultButtonManager() override { std::abort(); }
    void SetCloseOnEscape(bool) override {}
    void SetOwnerHandle(W::WindowHandle) override {}
    void DoModal(bool) override {}
    void EndModal() override {}
    void SetOwnerDisabled(bool) override {}
    W::WindowHandle GetRootHandle() const override { return {}; }
    void Show(bool) override {}
    bool IsShown() const override { return true; }
    bool IsVisible() const override { return true; }
    Orvex::Core::IEventProvider& GetVisibilityChangedEvent() override { return m_other; }
    void SetPosition(const Orvex::Core::C2DPoint&) override {}
    void MoveBy(const Orvex::Core::C2DVector&) override {}
    Orvex::Core::C2DPoint GetPosition() const override { return {}; }
    void BringToFront() override {}
    bool IsTransparent() const override { return false; }
    void SetFocus(bool) override {}
    // Does not follow the focus that tests give to the native window.
    bool HasFocus() const override { return false; }
    Orvex::Core::IEventProvider& GetFocusChangedEvent() override { return m_other; }
    void SetOpacity(float) override {}
    float GetOpacity() const override { return 1.0f; }
    Orvex::Core::IEventProvider& GetOpacityChangedEvent() override { return m_other; }
    Orvex::Core::TIArgEventProvider<const Orvex::GUI::IEvent&>& GetNativeEventProvider() override { return m_native; }
    void SetEnabled(bool) override {}
    bool IsEnabled() const override { return true; }
    Orvex::Core::IEventProvider& GetEnabledChangedEvent() const override { return m_other; }
    void SetSize(const Orvex::Core::C2DSize&) override {}
    Orvex::Core::C2DSize GetSize() const override { return {}; }
    Orvex::Core::IEventProvider& GetSizeChangedEvent() const override { return m_other; }
    // Not the native window's size; tests that need it ask with the native handle.
    Orvex::Core::C2DSize GetClientSize() const override { return {}; }
    Orvex::Core::C2DRectangle GetClientRectInWindow() const override { return {}; }
    Orvex::System::ITimerProvider& GetTimerProvider() override { std::abort(); }
    Orvex::System::IThreadInvoker& GetThreadInvoker() override { std::abort(); }
    void SendNativeMessage(Orvex::GUI::INativeEvent&) override {}

private:
    static W::LResult Procedure(W::WindowHandle window, W::MessageId id, W::WParam wParam, W::LParam lParam)
    {
        W::WindowSystem& system = W::WindowSystem::Instance();
        // Here lParam is the createParam itself, not a pointer to a creation structure as in
        // Win32.
        if (id == W::WM_CREATE)
            system.SetUserData(window, reinterpret_cast<void*>(lParam));
        auto* self = static_cast<CApplicationWindowDouble*>(system.UserData(window));
        // Messages that come before WM_CREATE find no object yet and get the default handling.
        if (self == nullptr)
            return W::WindowSystem::DefaultProcedure(window, id, wParam, lParam);
        self->m_received.push_back(id);
        // The callback may destroy the native window, which calls this procedure again before
        // returning. It must not delete the object, because self is used further down.
        if (self->m_onMessage)
            self->m_onMessage(id, wParam, lParam);
        // A high word of 1 marks an accelerator and the low word is its id: 0x13F48 gives 0x3F48,
        // which is 16200. If no application exists or the id reaches nothing, the message falls
        // through to the default handling.
        if (id == W::WM_COMMAND && (wParam >> 16) == 1)
        {
            Orvex::GUI::CApplication* application = Orvex::GUI::GetCurrentApplication();
            if (application != nullptr && application->ExecuteAccelerator(static_cast<int>(wParam & 0xFFFF)))
                return 0;
        }
        // Notified while m_window is still set, so listeners can still ask for the handle.
        if (id == W::WM_DESTROY)
            self->m_destroy.Notify();
        // Forgetting the handle here keeps the destructor from destroying the window a second
        // time.
        if (id == W::WM_NCDESTROY)
            self->m_window = W::WindowHandle();
        return W::WindowSystem::DefaultProcedure(window, id, wParam, lParam);
    }

    W::WindowHandle m_window;
    Orvex::Core::CEventProvider m_destroy;
    // Mutable because some const getters have to return it as a non-const reference.
    mutable Orvex::Core::CEventProvider m_other;
    Orvex::Core::TArgEventProvider<const Orvex::GUI::IEvent&> m_native;
};

} // namespace OrvexTest
