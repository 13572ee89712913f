// Both players' editors on a display of their own.
#include "Support/FontconfigLeakHooks.h"
#include "Support/XvfbServer.h"

HALVANE_XVFB_TEST_MAIN()
