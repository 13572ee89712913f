#pragma once

#include "Platform/Windowing/WindowHandle.h"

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
};

} // namespace Platform::Windowing
