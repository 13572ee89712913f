// This program draws text in the default face, the same fonts as the
// headless tests.
#include "Support/DejaVuFontTestProgram.h"
#include "Support/XvfbServer.h"

HALVANE_XVFB_TEST_MAIN()
