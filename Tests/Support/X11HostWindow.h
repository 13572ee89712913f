#pragma once

// A visible top-level window of the window layer on the X11 back end, for
// the tests of components that put X windows of their own into a window of
// ours (hosted plug-in editors). Those components' libraries build below the
// back end, so their tests reach it through this helper.

#include "Platform/Windowing/WindowBackendChoice.h"
#include "Platform/Windowing/WindowClass.h"
#include "Platform/Windowing/WindowCreateInfo.h"
#include "Platform/Windowing/WindowHandle.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"
#include "Platform/Windowing/X11/X11Backend.h"
// InstallX11WindowBackend, to call before the window system is first used.
#include "Support/X11TestDisplay.h"

#include <string>

namespace HalvaneTests
{

class CX11HostWindow
{
public:
    CX11HostWindow(const std::string& className, int width, int height)
    {
        using namespace Platform::Windowing;
        WindowSystem& windows = WindowSystem::Instance();
        m_backend = dynamic_cast<X11::X11Backend*>(windows.Backend());
        if (m_backend == nullptr)
        {
            return;
        }
        if (!windows.IsWindowClassRegistered(className))
        {
            windows.RegisterWindowClass(WindowClass{className, &WindowSystem::DefaultProcedure});
        }
        WindowCreateInfo info;
        info.className = className;
        info.style = WS_VISIBLE;
        info.width = width;
        info.height = height;
        m_window = windows.CreateWindow(info);
    }

    ~CX11HostWindow()
    {
        if (m_window)
        {
            Platform::Windowing::WindowSystem::Instance().DestroyWindow(m_window);
        }
    }

    CX11HostWindow(const CX11HostWindow&) = delete;
    CX11HostWindow& operator=(const CX11HostWindow&) = delete;

    // Null when the X11 back end is not the one in use.
    Platform::Windowing::WindowHandle Handle() const { return m_window; }
    unsigned long NativeWindow() const { return m_backend != nullptr ? m_backend->NativeWindow(m_window) : 0; }

private:
    Platform::Windowing::X11::X11Backend* m_backend = nullptr;
    Platform::Windowing::WindowHandle m_window;
};

} // namespace HalvaneTests
