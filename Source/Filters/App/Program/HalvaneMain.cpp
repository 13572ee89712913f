// Halvane: the scripting plug-in system as a program of its own, on the
// default audio device, showing the program's skin over the scripting filter.
#include "Filters/App/HalvaneApplication.h"

int main(int argc, char** argv)
{
    return PluginsFilters::RunHalvane(argc, const_cast<const char**>(argv));
}
