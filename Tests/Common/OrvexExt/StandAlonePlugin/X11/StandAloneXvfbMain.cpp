// The standalone program's windows on a display of their own, with the fonts
// of the headless cases.
#include "Support/DejaVuFontConfig.h"
#include "Support/FontconfigLeakHooks.h"
#include "Support/XvfbServer.h"

namespace
{

const ::testing::Environment* const g_fonts =
    ::testing::AddGlobalTestEnvironment(new OrvexTest::DejaVuFontEnvironment({"DejaVuSans.ttf"}));

} // namespace

HALVANE_XVFB_TEST_MAIN()
