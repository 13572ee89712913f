#pragma once

// Moved to the shared test support.
#include "Support/TimerTestDoubles.h"
