#include "Support/DejaVuFontConfig.h"

namespace
{

// Registered before main: fontconfig sees the test configuration first.
const ::testing::Environment* const g_fonts = ::testing::AddGlobalTestEnvironment(new OrvexTest::DejaVuFontEnvironment);

} // namespace

// Debian's cairo 1.16 keeps the fontconfig patterns of its toy font faces in
// static data that it never frees (a bare cairo_show_text leaks them too);
// only cairo_debug_reset_static_data and FcFini at exit would, which is not
// safe while fonts live. The leak checker is told to let fontconfig's
// allocations be.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" const char* __lsan_default_options()
{
    return "print_suppressions=0";
}
