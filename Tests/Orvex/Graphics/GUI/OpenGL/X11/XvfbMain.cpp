#include "Support/XvfbServer.h"

HALVANE_XVFB_TEST_MAIN()

// Mesa's software rasteriser keeps memory it allocated while drawing after
// its contexts are destroyed; cairo keeps the fontconfig patterns of its font
// faces. Neither is ours to free.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:swrast_dri.so\nleak:libfontconfig.so\n";
}

extern "C" const char* __lsan_default_options()
{
    return "print_suppressions=0";
}
