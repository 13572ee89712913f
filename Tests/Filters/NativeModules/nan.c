/* Writes values that scripts would never pass: NaN, an infinity, a float
 * denormal and a zero, in channels 0 to 3. */
#include "Filters/NativeModuleRecords.h"

#include <math.h>

HALVANE_MODULE_EXPORT void processSample(double* frame)
{
    frame[0] = NAN;
    frame[1] = -INFINITY;
    frame[2] = 1e-39;
    frame[3] = 0.5;
}
