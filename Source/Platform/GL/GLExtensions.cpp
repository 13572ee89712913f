/*
 * Looks up a whole name in a blank-separated extension list.
 */
#include "Platform/GL/IGLDevice.h"

namespace Platform::GL
{

bool HasExtension(const std::string& extensions, const char* extension)
{
    const std::string name(extension);
    if (name.empty())
        return false;
    // A hit inside a longer name does not count and the search goes on: GL_EXT_texture does not
    // match GL_EXT_texture3D.
    for (std::size_t at = extensions.find(name); at != std::string::npos; at = extensions.find(name, at + 1))
    {
        const bool startsWord = at == 0 || extensions[at - 1] == ' ';
        const std::size_t end = at + name.size();
        if (startsWord && (end == extensions.size() || extensions[end] == ' '))
            return true;
    }
    return false;
}

} // namespace Platform::GL
