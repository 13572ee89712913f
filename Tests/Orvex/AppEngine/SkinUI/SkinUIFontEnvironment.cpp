// The default font the builder's text context starts from goes through
// fontconfig, whose static patterns outlive the program.
#include "Support/FontconfigLeakHooks.h"

// Text metrics come from DejaVu Sans alone, so that a face a skin names
// and loads itself ("DejaVu Sans Mono") is not installed.
#include "Support/DejaVuFontConfig.h"

namespace
{

const ::testing::Environment* const g_fonts = ::testing::AddGlobalTestEnvironment(
    new OrvexTest::DejaVuFontEnvironment({"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}));

} // namespace
