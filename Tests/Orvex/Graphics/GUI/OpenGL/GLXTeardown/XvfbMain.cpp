#include "Support/XvfbServer.h"

// GL teardown on GLX alone, in a process of its own: no EGL display and no
// text, so no library keeps memory for the process here, and LeakSanitizer
// runs with no suppression at all. Whatever a closed window leaves behind of
// Mesa's renderer shows as a leak.
HALVANE_XVFB_TEST_MAIN()
