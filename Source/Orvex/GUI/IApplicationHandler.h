#pragma once

namespace Orvex::GUI
{

class IApplication;

// The product behind the application object: it builds the windows and menus,
// opens the files named on the command line and gives the exit code. GUI
// thread only.
class IApplicationHandler
{
public:
    // Sets the main window, the quit-on-close flag and the main menu; false
    // skips the files and the loop.
    virtual bool Init(IApplication& application) = 0;
    // The process's exit code; also called when Init failed.
    virtual int Exit() = 0;
    // Not called by the GUI core.
    virtual bool OpenDocument(const char* path) = 0;
    virtual bool OpenFile(const char* path) = 0;
    virtual ~IApplicationHandler() = default;
};

} // namespace Orvex::GUI
