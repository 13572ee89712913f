// The skin controls' program on a display of its own, drawing text in the
// same default face as the headless tests so that the pictures compare.
#include "Support/DejaVuFontTestProgram.h"
#include "Support/XvfbServer.h"

HALVANE_XVFB_TEST_MAIN()
