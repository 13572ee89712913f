#include "Platform/Windowing/Headless/HeadlessBackend.h"

namespace Platform::Windowing
{

std::unique_ptr<IWindowBackend> HeadlessBackend::Create()
{
    return std::make_unique<HeadlessBackend>();
}

// Nothing to mirror: without a display a window is just its record in
// WindowSystem.
bool HeadlessBackend::OnWindowCreated(WindowHandle, const WindowCreateInfo&)
{
    return true;
}

void HeadlessBackend::OnWindowDestroyed(WindowHandle) {}

} // namespace Platform::Windowing
