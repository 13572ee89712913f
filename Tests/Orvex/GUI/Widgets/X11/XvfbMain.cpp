#include "Support/DejaVuFontConfig.h"
#include "Support/XvfbServer.h"

HALVANE_XVFB_TEST_MAIN()

namespace
{

// The controls draw their labels with the default GUI font, chosen through
// fontconfig.
const ::testing::Environment* const g_controlFonts =
    ::testing::AddGlobalTestEnvironment(new OrvexTest::DejaVuFontEnvironment);

} // namespace

// Debian's cairo keeps the fontconfig patterns of its font faces in static
// data it never frees; the leak checker lets fontconfig's allocations be.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" const char* __lsan_default_options()
{
    return "print_suppressions=0";
}
