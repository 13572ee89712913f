#include "Support/DejaVuFontConfig.h"

namespace
{

// Registered before main: fontconfig sees the test configuration first.
const ::testing::Environment* const g_fonts = ::testing::AddGlobalTestEnvironment(new OrvexTest::DejaVuFontEnvironment);

} // namespace
