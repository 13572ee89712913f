#pragma once

#include "Orvex/GUI/CWindowRoot.h"
#include "Orvex/GUI/TGUIWin32TimerProvider.h"
#include "Orvex/System/GUI/CWin32WindowThreadInvoker.h"
#include "Platform/Windowing/Message.h"
#include "Platform/Windowing/WindowClass.h"

#include <vector>

namespace Orvex::GUI
{

class CWidgetRoot;

// A window root bound to one native top-level window: the framework's
// procedure over it, the pre-filter and the window's events, its timers and
// invoker, show and enable through the invoker, the modal loop, owner
// disabling, closing, and the content widget that the client area follows.
// GUI thread only; other threads come in through the invoker.
class CWindowBase : public CWindowRoot
{
public:
    CWindowBase();
    // Leaves a running modal loop (without the loop touching the object
    // again), re-enables the owner, detaches and destroys the native window.
    ~CWindowBase() override;

    virtual void DefaultProcessing(INativeEvent& event);
    virtual void HandleNativeEvent(INativeEvent& event);

    void AttachNativeWindow(Platform::Windowing::WindowHandle window);
    void DetachNativeWindow();

    // The class procedure of framework windows: attaches the object given as
    // the create parameter on WM_CREATE.
    static Platform::Windowing::LResult InitialProcedure(Platform::Windowing::WindowHandle window,
                                                         Platform::Windowing::MessageId id,
                                                         Platform::Windowing::WParam wParam,
                                                         Platform::Windowing::LParam lParam);
    static Platform::Windowing::LResult WindowProcedure(Platform::Windowing::WindowHandle window,
                                                        Platform::Windowing::MessageId id,
                                                        Platform::Windowing::WParam wParam,
                                                        Platform::Windowing::LParam lParam);

    // Asynchronous: the native window follows on a later turn of the loop.
    void Show(bool shown) override;
    void SetEnabled(bool enabled) override;

    IWidget* GetContent() const override { return m_content.Get(); }
    void SetContent(IWidget* content, bool owned) override;
    void SetOwnerHandle(Platform::Windowing::WindowHandle owner) override;
    void DoModal(bool disableOwner) override;
    void EndModal() override { m_modalRunning = false; }
    void SetOwnerDisabled(bool disabled) override;
    System::ITimerProvider& GetTimerProvider() override { return m_timerProvider; }
    System::IThreadInvoker& GetThreadInvoker() override { return m_invoker; }
    void CallDefaultWindowProc(INativeEvent& event) override;

    bool IsModalRunning() const { return m_modalRunning; }

protected:
    // Answers whether DefaultProcessing runs; hands out the enabled-changed
    // provider when WM_ENABLE really changed the state.
    bool PreTranslateMessage(INativeEvent& event, Core::CEventProvider*& enableChanged);
    void DispatchNativeEvent(INativeEvent& event, Core::CEventProvider* enableChanged);
    // Creates the native window (the common steps of every window kind).
    bool CreateNative(const Platform::Windowing::WindowClass& windowClass, Platform::Windowing::WindowHandle owner,
                      std::uint32_t style, std::uint32_t exStyle);

private:
    void DisconnectContent();
    void ReleaseOwnAdapterContent();
    // A content deleted elsewhere is forgotten, never touched again.
    void WatchContent(IWidget* content);
    void UnwatchContent();
    void OnContentDeleted();

    Platform::Windowing::WindowProcedure m_previousProcedure = nullptr;
    TGUIWin32TimerProvider<IWindow> m_timerProvider;
    CWin32WindowThreadInvoker m_invoker;
    bool m_contentConnected = false;
    Core::TCommand<CWindowBase> m_contentDeletedCommand;
    CWidgetRoot* m_watchedContent = nullptr;
    bool m_modalRunning = false;
    bool m_ownerDisabled = false;
    void WatchDeletion(bool& deleted) { m_deletionWatchers.push_back(&deleted); }
    void StopWatching(bool& deleted);

    // Set by the destructor for every message handling and modal loop of the
    // object still on the stack, so they end without touching it again.
    std::vector<bool*> m_deletionWatchers;
};

} // namespace Orvex::GUI
