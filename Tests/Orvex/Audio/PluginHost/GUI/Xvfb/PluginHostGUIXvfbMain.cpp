// The hosted plug-ins' windows on a display of their own, with the fonts of
// the headless cases, so that the pictures compare; Debian's editors among
// them.
#include "Support/DebianEditorLeakHooks.h"
#include "Support/DejaVuFontConfig.h"
#include "Support/XvfbServer.h"

#include <cstdlib>

namespace
{

// ZamComp's editor draws with GLX, on Mesa's software renderer. Its default,
// llvmpipe, compiles shaders and registers their unwind tables with libgcc;
// the full-stack unwinding on malloc that the leak hooks above ask for then
// enters libgcc's unwinder again from inside it, under its own lock, and the
// editor's first draw hangs for good (the AddressSanitizer build, every run).
// softpipe compiles nothing. Set before anything loads the GL driver.
const bool g_softpipe = setenv("GALLIUM_DRIVER", "softpipe", 1) == 0;

const ::testing::Environment* const g_fonts =
    ::testing::AddGlobalTestEnvironment(new OrvexTest::DejaVuFontEnvironment);

} // namespace

HALVANE_XVFB_TEST_MAIN()
