// The default font the builder's text context starts from goes through
// fontconfig, whose static patterns outlive the program; the 3D views'
// headless GL contexts go through Mesa's llvmpipe, which loses about 1 MB
// with every context that has been current. Neither is ours to free.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\nleak:swrast_dri.so\n";
}

extern "C" const char* __lsan_default_options()
{
    return "print_suppressions=0";
}

// Text metrics come from DejaVu Sans alone, so that a face a skin names
// and loads itself ("DejaVu Sans Mono") is not installed.
#include "Support/DejaVuFontConfig.h"

namespace
{

const ::testing::Environment* const g_fonts = ::testing::AddGlobalTestEnvironment(
    new OrvexTest::DejaVuFontEnvironment({"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}));

} // namespace
