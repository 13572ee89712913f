#include "Support/DebianEditorLeakHooks.h"
#include "Support/XvfbServer.h"

#include <cstdlib>

namespace
{

// ZamComp's editor draws with GLX on Mesa's software renderer; llvmpipe's
// compiled code re-enters libgcc's unwinder under its own lock when the leak
// checker unwinds every allocation, and the first draw hangs. softpipe
// compiles nothing. Set before anything loads the GL driver.
const bool g_softpipe = setenv("GALLIUM_DRIVER", "softpipe", 1) == 0;

} // namespace

HALVANE_XVFB_TEST_MAIN()
