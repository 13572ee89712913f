#include "Support/DejaVuFontConfig.h"
#include "Support/XvfbServer.h"

HALVANE_XVFB_TSAN_SUPPRESSIONS()

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new HalvaneTests::CXvfbEnvironment);
    // The same fonts as the headless tests, so the pictures compare.
    ::testing::AddGlobalTestEnvironment(new OrvexTest::DejaVuFontEnvironment);
    return RUN_ALL_TESTS();
}

// Debian's cairo keeps the fontconfig patterns of its font faces in static
// data it never frees; the leak checker lets fontconfig's allocations be.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

extern "C" const char* __lsan_default_options()
{
    return "print_suppressions=0";
}
