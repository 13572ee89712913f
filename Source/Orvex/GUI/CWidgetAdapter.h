#pragma once

#include "Orvex/GUI/CWidgetBase.h"
#include "Orvex/System/GUI/CWin32ThreadInvoker.h"

namespace Orvex::GUI
{

// An object that wraps a window it did not create and can let go of it.
class IObjectAdapter
{
public:
    virtual void Detach() = 0;
    virtual ~IObjectAdapter() = default;
};

// The framework widget of a native window made by somebody else (a top-level
// window, a hosted editor, a control): how the framework walks to native
// parents and children without a widget of their own. It deletes itself once
// its window's WM_NCDESTROY has been handled by the outermost message call;
// adapters still alive at program exit are detached (the window gets its
// procedure back) and deleted.
class CWidgetAdapter final : public CWidgetBase, public IObjectAdapter
{
public:
    explicit CWidgetAdapter(Platform::Windowing::WindowHandle window);
    ~CWidgetAdapter() override;

    void HandleNativeEvent(INativeEvent& event) override;
    // Runs on a hidden child window of the adapted one, so commands reach the
    // window's thread even when its procedure is not the framework's.
    System::IThreadInvoker& GetThreadInvoker() override { return m_threadInvoker; }
    void Detach() override;

    // Adapters alive now (tests).
    static std::size_t GetLiveCount();
    // Detaches and deletes every adapter still alive.
    static void DetachAll();

private:
    CWin32ThreadInvoker m_threadInvoker;
    int m_depth = 0;
    bool m_finalMessageSeen = false;
    bool m_registered = false;
};

// The framework widget of the window: the one stored on it, else a new
// adapter; null for a null or destroyed handle.
CWidgetBase* GetWidgetAdapter(Platform::Windowing::WindowHandle window);

} // namespace Orvex::GUI
