// Text metrics from DejaVu Sans alone, as in the skin GUI tests, and
// fontconfig's own caches kept out of the leak report.
#include "Support/DejaVuFontConfig.h"
#include "Support/FontconfigLeakHooks.h"

namespace
{

const ::testing::Environment* const g_fonts = ::testing::AddGlobalTestEnvironment(
    new OrvexTest::DejaVuFontEnvironment({"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}));

} // namespace
