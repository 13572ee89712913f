#include "Support/DejaVuFontConfig.h"

namespace
{

// A drawing surface selects the default font through fontconfig.
const ::testing::Environment* const g_skinControlFonts =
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
