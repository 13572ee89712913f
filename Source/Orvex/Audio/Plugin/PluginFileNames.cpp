/*
 * Lets a name through only when it stays within one level of a path.
 */
#include "Orvex/Audio/Plugin/PluginFileNames.h"

#include <cstring>

namespace Orvex::Audio::Plugin
{

const char* AsSingleFileName(const char* name)
{
    if (name == nullptr || std::strpbrk(name, "/\\") != nullptr || std::strcmp(name, ".") == 0 ||
        std::strcmp(name, "..") == 0)
        return "";
    return name;
}

} // namespace Orvex::Audio::Plugin
