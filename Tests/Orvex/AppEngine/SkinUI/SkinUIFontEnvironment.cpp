// The default font the builder's text context starts from goes through
// fontconfig, whose static patterns outlive the program.
#include "Support/FontconfigLeakHooks.h"
