// Text metrics from DejaVu Sans alone, as in the other GUI tests, so the
// headless and the X11 pictures compare.
#include "Support/DejaVuFontConfig.h"
#include "Support/FontconfigLeakHooks.h"

namespace
{

const ::testing::Environment* const g_fonts =
    ::testing::AddGlobalTestEnvironment(new OrvexTest::DejaVuFontEnvironment({"DejaVuSans.ttf"}));

} // namespace
