#pragma once

#include <cstdint>

namespace Orvex
{
namespace CoreUtilities
{

enum class MessageBoxKind
{
    Error,
    Warning,
    Information,
};

// How the framework core shows a modal message box without depending on the
// GUI: the GUI library installs its implementation at start-up. Without one,
// callers report through their logs only.
class IMessageBoxService
{
public:
    // Shows the box with the kind's icon and an OK button, modal over the
    // parent window, and returns when it is closed. parentWindow is the
    // windowing layer's handle value, 0 for none. Any thread.
    virtual void ShowMessage(MessageBoxKind kind, std::uint64_t parentWindow, const char* text, const char* title) = 0;
    virtual ~IMessageBoxService() = default;
};

// The process-wide service, null when none is installed. The service is not
// owned and must stay alive while installed. Any thread.
IMessageBoxService* GetMessageBoxService();
// Installs a service (null removes it) and returns the previous one.
IMessageBoxService* SetMessageBoxService(IMessageBoxService* service);

} // namespace CoreUtilities
} // namespace Orvex
