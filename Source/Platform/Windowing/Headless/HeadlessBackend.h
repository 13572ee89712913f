#pragma once

#include "Platform/Windowing/HeadlessClipboardStore.h"
#include "Platform/Windowing/HeadlessFileDialogSink.h"
#include "Platform/Windowing/HeadlessMessageBoxSink.h"
#include "Platform/Windowing/IWindowBackend.h"

#include <memory>

namespace Platform::Windowing
{

// The back end that needs no display: windows exist only inside the process,
// message boxes and file dialogs are recorded and the clipboard is the
// process's own. Every test runs on it.
class HeadlessBackend final : public IWindowBackend
{
public:
    // A WindowBackendFactory, for InstallWindowBackend.
    static std::unique_ptr<IWindowBackend> Create();

    const char* Name() const override { return "headless"; }

    bool OnWindowCreated(WindowHandle window, const WindowCreateInfo& info) override;
    void OnWindowDestroyed(WindowHandle window) override;

    HeadlessMessageBoxSink& MessageBoxes() override { return m_messageBoxes; }
    HeadlessFileDialogSink& FileDialogs() override { return m_fileDialogs; }
    HeadlessClipboardStore& Clipboard() override { return m_clipboard; }

private:
    HeadlessMessageBoxSink m_messageBoxes;
    HeadlessFileDialogSink m_fileDialogs;
    HeadlessClipboardStore m_clipboard;
};

} // namespace Platform::Windowing
