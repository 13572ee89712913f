#pragma once

namespace Orvex::GUI
{

class IApplicationHandler;

using ApplicationHandlerFactory = IApplicationHandler* (*)();
using ApplicationHandlerDisposer = void (*)(IApplicationHandler* handler);

// From UTF-8 arguments to the exit code: makes the handler (none: 0 at once),
// the application around it, lets the handler build its windows, opens
// argv[1] ... argv[argc - 1] through it, runs the loop, and returns the
// handler's Exit code after destroying the application, then the handler.
// GUI thread (the program's main thread).
int RunApplication(ApplicationHandlerFactory createHandler, ApplicationHandlerDisposer destroyHandler, int argc,
                   const char** argv);

} // namespace Orvex::GUI
