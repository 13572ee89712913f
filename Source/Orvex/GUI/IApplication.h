#pragma once

#include "Orvex/Containers/IConstValueVector.h"

namespace Orvex::Core
{
class ICommand;
}

namespace Orvex::GUI
{

class IMenu;
class IWindow;

// The application object as its handler sees it. GUI thread only.
class IApplication
{
public:
    // Not owned. With quit-on-close set, destroying the window quits.
    virtual void SetMainWindow(IWindow* window) = 0;
    // Not owned; shown as the main window's menu bar.
    virtual void SetMainMenu(IMenu* menu) = 0;
    virtual void SetQuitOnClose(bool quit) = 0;
    // Ends the message loop.
    virtual void Quit() = 0;
    // Argument 0 is the program; the texts live as long as the caller's.
    virtual const Containers::IConstValueVector<const char*>& GetArguments() const = 0;
    // A new, empty menu bar for the caller to fill (and delete). The two
    // commands are not used; with owned set they are deleted at once.
    virtual IMenu* CreateMainMenu(Core::ICommand* first, Core::ICommand* second, bool owned) = 0;
    virtual ~IApplication() = default;
};

} // namespace Orvex::GUI
