#pragma once

// Internal to the windowing layer: what WindowSystem knows of one window.
// Guarded by WindowSystem's mutex.

#include "Platform/Windowing/WindowClass.h"
#include "Platform/Windowing/WindowHandle.h"

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace Platform::Windowing
{

struct ThreadQueue;

struct WindowRecord
{
    std::string className;
    WindowProcedure procedure = nullptr;
    void* userData = nullptr;
    WindowHandle parent;
    // In creation order.
    std::vector<WindowHandle> children;
    std::thread::id owner;
    // The owner's queue, which receives the window's messages and timers.
    std::shared_ptr<ThreadQueue> queue;
    bool messageOnly = false;
    // Set when destruction starts; the window then takes no new posts, sends
    // from other threads or timers.
    bool destroying = false;
    // The back end accepted the window and must hear of its end.
    bool backendAttached = false;
};

} // namespace Platform::Windowing
