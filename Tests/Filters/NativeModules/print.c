/* Tells the host through hostPrint what it is doing: a block prints "enter"
 * and "leave" around its work, the other entry points print their names. */
#include "Filters/NativeModuleRecords.h"

HALVANE_MODULE_EXPORT void* host;
HALVANE_MODULE_EXPORT HalvaneHostPrint hostPrint;

HALVANE_MODULE_EXPORT void processBlock(BlockData* block)
{
    (void)block;
    hostPrint(host, "enter");
    hostPrint(host, "leave");
}

HALVANE_MODULE_EXPORT void updateInputParameters(void)
{
    hostPrint(host, "update");
}

HALVANE_MODULE_EXPORT void reset(void)
{
    hostPrint(host, "reset");
}

HALVANE_MODULE_EXPORT void shutdown(void)
{
    hostPrint(host, "shutdown");
}
