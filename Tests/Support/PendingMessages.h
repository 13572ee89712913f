// Dispatches the messages waiting in the GUI thread's queue (translated
// first, as a message loop does), without waiting for more.
#pragma once

#include "Platform/Windowing/Message.h"
#include "Platform/Windowing/WindowSystem.h"

namespace HalvaneTests
{

inline void DispatchPendingMessages()
{
    Platform::Windowing::WindowSystem& system = Platform::Windowing::WindowSystem::Instance();
    Platform::Windowing::Message message;
    while (system.Peek(message, Platform::Windowing::PeekMode::Remove))
    {
        system.TranslateMessage(message);
        system.Dispatch(message);
    }
}

} // namespace HalvaneTests
