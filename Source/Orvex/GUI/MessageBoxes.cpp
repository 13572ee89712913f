/*
 * Turns each message call into one request to the windowing layer, and offers the same boxes to
 * the framework core through a service object. A call from the core enters at ShowMessage, which
 * converts the window number to a handle and picks the public function for the kind. The public
 * functions differ only in the icon they pass to Show, which fills the request and sends it. The
 * service registers itself while statics are initialised, so core code that runs earlier cannot
 * reach it.
 */
#include "Orvex/GUI/MessageBoxes.h"

#include "Orvex/CoreUtilities/IMessageBoxService.h"
#include "Platform/Windowing/MessageBoxRequest.h"
#include "Platform/Windowing/WindowSystem.h"

namespace Orvex
{
namespace GUI
{

namespace
{

using Platform::Windowing::MessageBoxIcon;
using Platform::Windowing::WindowHandle;

// Null text and title are replaced here, so the public functions pass their arguments on
// unchecked.
void Show(WindowHandle parent, const char* text, const char* title, MessageBoxIcon icon)
{
    Platform::Windowing::MessageBoxRequest request;
    request.owner = parent;
    request.text = text != nullptr ? text : "";
    request.title = title != nullptr ? title : "";
    request.icon = icon;
    Platform::Windowing::WindowSystem::Instance().ShowMessageBox(request);
}

class CMessageBoxService final : public CoreUtilities::IMessageBoxService
{
public:
    CMessageBoxService() { CoreUtilities::SetMessageBoxService(this); }
    ~CMessageBoxService() override
    {
        // Leave in place a service that someone installed after this one.
        if (CoreUtilities::GetMessageBoxService() == this)
            CoreUtilities::SetMessageBoxService(nullptr);
    }
    // The registration is this object's address, and a copy would not be registered by its
    // construction.
    CMessageBoxService(const CMessageBoxService&) = delete;
    CMessageBoxService& operator=(const CMessageBoxService&) = delete;

    void ShowMessage(CoreUtilities::MessageBoxKind kind, std::uint64_t parentWindow, const char* text,
                     const char* title) override
    {
        const WindowHandle parent = WindowHandle::FromValue(parentWindow);
        // A kind outside these three shows no box.
        switch (kind)
        {
        case CoreUtilities::MessageBoxKind::Error: ShowErrorMessage(parent, text, title); break;
        case CoreUtilities::MessageBoxKind::Warning: ShowWarningMessage(parent, text, title); break;
        case CoreUtilities::MessageBoxKind::Information: ShowInfoMessage(parent, text, title); break;
        }
    }
};

// Installed by its static initialiser; the GUI library is linked whole.
CMessageBoxService g_messageBoxService;

} // namespace

void ShowErrorMessage(WindowHandle parent, const char* text, const char* title)
{
    Show(parent, text, title, MessageBoxIcon::Error);
}

void ShowWarningMessage(WindowHandle parent, const char* text, const char* title)
{
    Show(parent, text, title, MessageBoxIcon::Warning);
}

void ShowInfoMessage(WindowHandle parent, const char* text, const char* title)
{
    Show(parent, text, title, MessageBoxIcon::Information);
}

} // namespace GUI
} // namespace Orvex
