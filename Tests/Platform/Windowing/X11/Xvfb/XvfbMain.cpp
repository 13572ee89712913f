#include "Support/XvfbServer.h"

HALVANE_XVFB_TEST_MAIN()

// Message boxes draw their text with cairo's toy font faces, whose
// fontconfig patterns Debian's cairo 1.16 keeps in static data it never
// frees; the leak checker lets fontconfig's allocations be.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" const char* __lsan_default_options()
{
    return "print_suppressions=0";
}
