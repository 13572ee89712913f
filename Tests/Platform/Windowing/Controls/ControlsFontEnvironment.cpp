#include "Support/DejaVuFontConfig.h"

namespace
{
const ::testing::Environment* const g_controlsFonts =
    ::testing::AddGlobalTestEnvironment(new OrvexTest::DejaVuFontEnvironment);
} // namespace
