/* Refuses to start; its other entry points must then never be called. */
#include "Filters/NativeModuleRecords.h"

#include <stdlib.h>

HALVANE_MODULE_EXPORT bool initialize(void)
{
    return false;
}

HALVANE_MODULE_EXPORT void processSample(double* frame)
{
    (void)frame;
    abort();
}
