#include "Support/DejaVuFontConfig.h"

namespace
{

// Registered before main: fontconfig sees the test configuration first.
const ::testing::Environment* const g_graphicsAPIFonts =
    ::testing::AddGlobalTestEnvironment(new OrvexTest::DejaVuFontEnvironment);

} // namespace

// Debian's cairo keeps the fontconfig patterns of its toy font faces in
// static data it never frees; the leak checker lets fontconfig's
// allocations be, and Mesa's per-thread GL dispatch state too.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" const char* __lsan_default_options()
{
    return "print_suppressions=0";
}
