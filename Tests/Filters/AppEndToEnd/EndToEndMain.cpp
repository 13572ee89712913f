// The main of the program's end-to-end cases: each case starts its own X
// server (CProgramFixture), so there is no process-wide one.
#include "Support/FontconfigLeakHooks.h"
#include "Support/XvfbServer.h"

#include <gtest/gtest.h>

HALVANE_XVFB_TSAN_SUPPRESSIONS()

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
