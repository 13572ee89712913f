// The host action's editor window on a display of its own.
#include "Support/DebianEditorLeakHooks.h"
#include "Support/DejaVuFontConfig.h"
#include "Support/XvfbServer.h"

namespace
{

const ::testing::Environment* const g_fonts =
    ::testing::AddGlobalTestEnvironment(new OrvexTest::DejaVuFontEnvironment);

} // namespace

HALVANE_XVFB_TEST_MAIN()
