// The player's editor on a display of its own, with the fonts of the
// headless cases.
#include "Support/DejaVuFontConfig.h"
#include "Support/FontconfigLeakHooks.h"
#include "Support/XvfbServer.h"

namespace
{

const ::testing::Environment* const g_fonts = ::testing::AddGlobalTestEnvironment(
    new OrvexTest::DejaVuFontEnvironment({"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}));

} // namespace

HALVANE_XVFB_TEST_MAIN()
