// This program draws text in the default face.
#include "Support/DejaVuFontTestProgram.h"
