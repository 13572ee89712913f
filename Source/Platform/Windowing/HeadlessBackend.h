#pragma once

#include "Platform/Windowing/HeadlessMessageBoxSink.h"
#include "Platform/Windowing/IWindowBackend.h"

namespace Platform::Windowing
{

// The back end that needs no display: windows exist only inside the process
// and message boxes are recorded. Every test runs on it.
class HeadlessBackend final : public IWindowBackend
{
public:
    const char* Name() const override { return "headless"; }

    bool OnWindowCreated(WindowHandle window, const WindowCreateInfo& info) override;
    void OnWindowDestroyed(WindowHandle window) override;

    HeadlessMessageBoxSink& MessageBoxes() override { return m_messageBoxes; }

private:
    HeadlessMessageBoxSink m_messageBoxes;
};

} // namespace Platform::Windowing
