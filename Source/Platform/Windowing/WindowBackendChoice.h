#pragma once

#include <memory>

namespace Platform::Windowing
{

class IWindowBackend;

// The one place where the windowing back end is chosen. WindowSystem calls it
// once, when it is first used.
std::unique_ptr<IWindowBackend> ChooseWindowBackend();

} // namespace Platform::Windowing
