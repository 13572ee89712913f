// The demo skin's program on a display of its own, with the fonts of the
// headless skin tests (DejaVu Sans and its bold face alone), so that the
// pictures compare.
#include "Support/DejaVuFontConfig.h"
#include "Support/XvfbServer.h"

namespace
{

const ::testing::Environment* const g_fonts = ::testing::AddGlobalTestEnvironment(
    new OrvexTest::DejaVuFontEnvironment({"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}));

} // namespace

// cairo keeps the fontconfig patterns of its font faces (Support/
// FontconfigLeakHooks.h); Mesa's llvmpipe (22.3) loses about 1 MB with every
// multisample EGL pbuffer context that has been current (the 3D views'
// headless frames). Neither is ours to free.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:swrast_dri.so\n";
}

extern "C" const char* __lsan_default_options()
{
    return "print_suppressions=0";
}

HALVANE_XVFB_TEST_MAIN()
