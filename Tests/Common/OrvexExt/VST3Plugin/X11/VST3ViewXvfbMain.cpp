// The VST3 player's view on a display of its own.
#include "Support/FontconfigLeakHooks.h"
#include "Support/XvfbServer.h"

HALVANE_XVFB_TEST_MAIN()
