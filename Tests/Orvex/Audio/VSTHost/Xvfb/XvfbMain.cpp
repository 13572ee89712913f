#include "Support/DebianEditorLeakHooks.h"
#include "Support/XvfbServer.h"

HALVANE_XVFB_TEST_MAIN()
