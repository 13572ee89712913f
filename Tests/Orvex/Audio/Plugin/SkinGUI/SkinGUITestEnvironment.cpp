// Text metrics from DejaVu Sans alone, as in the skin host tests, so that
// the headless and the X11 pictures compare and a face a skin loads itself
// is not installed.
#include "Support/DejaVuFontConfig.h"
#include "Support/FontconfigLeakHooks.h"

namespace
{

const ::testing::Environment* const g_fonts = ::testing::AddGlobalTestEnvironment(
    new OrvexTest::DejaVuFontEnvironment({"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}));

} // namespace
