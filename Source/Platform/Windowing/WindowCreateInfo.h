#pragma once

#include "Platform/Windowing/WindowHandle.h"

#include <cstdint>
#include <string>

namespace Platform::Windowing
{

// What WindowSystem::CreateWindow needs to make a window.
struct WindowCreateInfo
{
    // A class registered with WindowSystem::RegisterWindowClass.
    std::string className;
    // Null for a top-level window. A parent must be a live window owned by the
    // creating thread; children are destroyed with it.
    WindowHandle parent;
    // A window that only receives messages: never shown, no native window.
    bool messageOnly = false;
    // Handed to the procedure with WM_CREATE, as its lParam.
    void* createParam = nullptr;
    // WS_ and WS_EX_ bits; WS_VISIBLE shows the window at once, WS_DISABLED
    // makes it start disabled.
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    // The window rectangle: in the parent's client coordinates for a child,
    // in screen coordinates for a top-level window.
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    // A top-level window that stays above its owner and goes with it.
    WindowHandle owner;
    // The window's text (a title for a top-level window), UTF-8.
    std::string text;
    // The window has a menu bar, which takes the top of its client area.
    bool hasMenu = false;
    // Another program's native window (an X window id) the window stands for
    // instead of one made for it: an imported window, which the back end
    // never destroys. 0 for a window of our own.
    std::uint64_t nativeWindow = 0;
};

} // namespace Platform::Windowing
