#include "Platform/Windowing/HeadlessBackend.h"

namespace Platform::Windowing
{

// Nothing to mirror: without a display a window is just its record in
// WindowSystem.
bool HeadlessBackend::OnWindowCreated(WindowHandle, const WindowCreateInfo&)
{
    return true;
}

void HeadlessBackend::OnWindowDestroyed(WindowHandle)
{
}

} // namespace Platform::Windowing
