// The standalone program's dialogs on a display of their own, with the fonts
// of the headless cases, so that the pictures compare.
#include "Support/DejaVuFontConfig.h"
#include "Support/FontconfigLeakHooks.h"
#include "Support/XvfbServer.h"

namespace
{

const ::testing::Environment* const g_fonts = ::testing::AddGlobalTestEnvironment(
    new OrvexTest::DejaVuFontEnvironment({"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}));

} // namespace

HALVANE_XVFB_TEST_MAIN()
