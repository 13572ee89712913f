// Installs the headless window back end for a test executable of a library
// below the GUI (which links it on purpose, as the GUI library would).
#pragma once

#include "Platform/Windowing/Headless/HeadlessBackend.h"
#include "Platform/Windowing/WindowBackendChoice.h"

namespace HalvaneTests
{

inline bool InstallHeadlessWindowBackend()
{
    return Platform::Windowing::InstallWindowBackend(&Platform::Windowing::HeadlessBackend::Create);
}

} // namespace HalvaneTests
