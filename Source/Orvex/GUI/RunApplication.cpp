/*
 * Drives one application from handler creation to exit code, keeping the handler alive longer than
 * the application built on it.
 */
#include "Orvex/GUI/RunApplication.h"

#include "Orvex/GUI/CApplication.h"
#include "Orvex/GUI/IApplicationHandler.h"

#include <memory>

namespace Orvex::GUI
{

int RunApplication(ApplicationHandlerFactory createHandler, ApplicationHandlerDisposer destroyHandler, int argc,
                   const char** argv)
{
    if (createHandler == nullptr)
        return 0;
    IApplicationHandler* handler = createHandler();
    if (handler == nullptr)
        return 0;
    int exitCode = 0;
    {
        CApplication application(handler);
        application.SetArguments(argc, argv);
        // When Init answers false, no file is opened and no loop runs, but Exit is still called
        // and supplies the exit code.
        if (handler->Init(application))
        {
            // Starts after argv[0], by convention the program name: argc 3 opens argv[1] and
            // argv[2].
            for (int i = 1; i < argc; ++i)
                application.OpenFile(argv[i]);
            application.Run();
        }
        exitCode = handler->Exit();
    }
    if (destroyHandler != nullptr)
        destroyHandler(handler);
    return exitCode;
}

} // namespace Orvex::GUI
