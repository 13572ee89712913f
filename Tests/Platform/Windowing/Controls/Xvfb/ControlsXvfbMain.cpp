/*
 * Runs the GoogleTest suite with two global environments, set up in the order added and torn down
 * in reverse.
 */
#include "Support/DejaVuFontConfig.h"
#include "Support/XvfbServer.h"

HALVANE_XVFB_TSAN_SUPPRESSIONS()

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new HalvaneTests::CXvfbEnvironment);
    ::testing::AddGlobalTestEnvironment(new OrvexTest::DejaVuFontEnvironment);
    return RUN_ALL_TESTS();
}
