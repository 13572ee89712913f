#include "Orvex/GUI/Dialogs/CFolderSelectDialog.h"

#include "Orvex/CoreUtilities/PathUtilities.h"
#include "Orvex/GUI/IWidget.h"
#include "Orvex/GUI/IWindow.h"
#include "Platform/Windowing/FileDialogRequest.h"
#include "Platform/Windowing/IFileDialogSink.h"
#include "Platform/Windowing/IWindowBackend.h"
#include "Platform/Windowing/WindowSystem.h"

namespace Orvex::GUI::Dialogs
{

namespace
{

// The window the chooser is modal over: the object's own window, or the
// top-level window of an object that is neither a widget nor a window.
Platform::Windowing::WindowHandle OwnerWindow(IObject* owner)
{
    if (owner == nullptr)
        return Platform::Windowing::WindowHandle();
    if (const auto* widget = dynamic_cast<const IWidget*>(owner))
        return widget->GetNativeHandle();
    if (const auto* window = dynamic_cast<const IWindow*>(owner))
        return window->GetNativeHandle();
    return owner->GetRootHandle();
}

} // namespace

void CFolderSelectDialog::SetInitialFolder(const char* path)
{
    if (path == nullptr)
    {
        m_initialFolder.Clear(true);
        return;
    }
    m_initialFolder = path;
    if (!m_initialFolder.IsEmpty())
        CoreUtilities::NormalizePath(m_initialFolder);
}

bool CFolderSelectDialog::Run(IObject* owner, char** path)
{
    if (path == nullptr)
        return false;
    *path = nullptr;

    Platform::Windowing::IWindowBackend* backend = Platform::Windowing::WindowSystem::Instance().Backend();
    if (backend == nullptr)
        return false;

    Platform::Windowing::FolderDialogRequest request;
    request.owner = OwnerWindow(owner);
    if (!m_initialFolder.IsEmpty())
        request.initialFolder = m_initialFolder.GetString();
    const Platform::Windowing::FileDialogAnswer answer = backend->FileDialogs().ShowFolder(request);
    // A choice without a path is no folder of the file system.
    if (answer.outcome != Platform::Windowing::FileDialogOutcome::Chosen || answer.path.empty())
        return false;
    *path = Core::CCharString(answer.path.c_str()).Duplicate();
    return true;
}

} // namespace Orvex::GUI::Dialogs
