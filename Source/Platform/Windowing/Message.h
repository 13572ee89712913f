#pragma once

#include "Platform/Windowing/WindowHandle.h"

#include <cstdint>

namespace Platform::Windowing
{

using MessageId = std::uint32_t;

// The two parameters of a message are pointer-sized, so a message can carry an
// address (an invoker's command holder, a paint context) as well as a number.
using WParam = std::uintptr_t;
using LParam = std::intptr_t;
// What a window procedure answers; also pointer-sized.
using LResult = std::intptr_t;

static_assert(sizeof(WParam) == 8 && sizeof(LParam) == 8 && sizeof(LResult) == 8,
              "message parameters are 64-bit on every supported target");

// One message taken from a thread's queue. `window` is null for a message
// posted to the thread itself (the quit message among them).
struct Message
{
    WindowHandle window;
    MessageId id = 0;
    WParam wParam = 0;
    LParam lParam = 0;
};

} // namespace Platform::Windowing
