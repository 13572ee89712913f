// The VST 2 player's editor on a display of its own.
#include "Support/FontconfigLeakHooks.h"
#include "Support/XvfbServer.h"

HALVANE_XVFB_TEST_MAIN()
