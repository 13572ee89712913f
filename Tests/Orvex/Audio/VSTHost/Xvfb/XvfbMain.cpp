#include "Support/XvfbServer.h"

HALVANE_XVFB_TEST_MAIN()

// Debian's plug-in libraries (and the fontconfig and cairo data their editors
// load) keep allocations for the process's life.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:lsp-plugins\nleak:liblsp\nleak:libfontconfig.so\nleak:ZamVerb.so\n";
}

extern "C" const char* __lsan_default_options()
{
    return "print_suppressions=0";
}
