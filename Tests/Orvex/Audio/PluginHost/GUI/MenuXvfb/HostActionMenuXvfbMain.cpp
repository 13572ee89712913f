// The host action's menu over a skin on a display of its own, with the
// fonts of the headless cases, so that the pictures compare.
#include "Support/DebianEditorLeakHooks.h"
#include "Support/DejaVuFontConfig.h"
#include "Support/XvfbServer.h"

namespace
{

const ::testing::Environment* const g_fonts =
    ::testing::AddGlobalTestEnvironment(new OrvexTest::DejaVuFontEnvironment);

} // namespace

HALVANE_XVFB_TEST_MAIN()
