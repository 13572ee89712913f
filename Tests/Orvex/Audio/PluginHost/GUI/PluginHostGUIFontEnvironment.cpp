// This program draws the dialog's text in the default face.
#include "Support/DejaVuFontTestProgram.h"
