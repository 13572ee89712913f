#pragma once

// Objects made once and never destroyed on purpose (threads may still reach
// them while static objects are torn down). In a plug-in module they stay
// behind when the host unloads it; the leak checker is told they are kept.

#if defined(__SANITIZE_ADDRESS__)
#define HALVANE_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(leak_sanitizer)
#define HALVANE_LEAK_CHECKED 1
#endif
#endif

#if defined(HALVANE_LEAK_CHECKED)
#include <sanitizer/lsan_interface.h>
#endif

namespace Platform::Windowing
{

// Marks `object` (a heap allocation of its own) as kept for the process's
// life; what it points to stays reachable through it.
inline void MarkKeptObject(const void* object)
{
#if defined(HALVANE_LEAK_CHECKED)
    __lsan_ignore_object(object);
#else
    (void)object;
#endif
}

} // namespace Platform::Windowing
