#include "Platform/Windowing/WindowBackendChoice.h"

#include "Platform/Windowing/HeadlessBackend.h"

namespace Platform::Windowing
{

std::unique_ptr<IWindowBackend> ChooseWindowBackend()
{
    // TODO: pick the X11 back end here once it exists (a display is reachable
    // and headless is not forced); the headless one stays the default for tests.
    return std::make_unique<HeadlessBackend>();
}

} // namespace Platform::Windowing
