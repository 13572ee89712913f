/* A module that exports nothing at all. */
#include "Filters/NativeModuleRecords.h"

int emptyModuleIsNotExported = 0;
