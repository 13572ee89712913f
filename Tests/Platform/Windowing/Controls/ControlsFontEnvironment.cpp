#include "Support/DejaVuFontConfig.h"

namespace
{
const ::testing::Environment* const g_controlsFonts =
    ::testing::AddGlobalTestEnvironment(new OrvexTest::DejaVuFontEnvironment);
} // namespace

// Cairo recycles its solid patterns through lock-free pools whose atomic
// operations ThreadSanitizer cannot see in the uninstrumented library, so a
// pattern one GUI thread freed and another took back looks like a race.
extern "C" const char* __tsan_default_suppressions()
{
    return "race:libcairo.so\n";
}
