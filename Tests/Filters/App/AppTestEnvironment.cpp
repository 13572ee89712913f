// Text metrics from DejaVu Sans alone, as in the skin GUI's tests, for the
// skins the program's tests load.
#include "Support/DejaVuFontConfig.h"
#include "Support/FontconfigLeakHooks.h"

namespace
{

const ::testing::Environment* const g_fonts = ::testing::AddGlobalTestEnvironment(
    new OrvexTest::DejaVuFontEnvironment({"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}));

} // namespace
