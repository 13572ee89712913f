#include "Support/DejaVuFontConfig.h"

namespace
{

// Menus draw their texts in the default face, found through fontconfig.
const ::testing::Environment* const g_menuFonts =
    ::testing::AddGlobalTestEnvironment(new OrvexTest::DejaVuFontEnvironment);

} // namespace

// The menus' font face lives as long as the process, and cairo keeps the
// fontconfig patterns of its faces in static data it never frees.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" const char* __lsan_default_options()
{
    return "print_suppressions=0";
}
