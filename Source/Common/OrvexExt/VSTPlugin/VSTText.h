#pragma once

#include <cstddef>
#include <cstring>

namespace OrvexExt::VSTPlugin
{

// Copies at most bytes - 1 characters of the source (null reads as empty)
// and a NUL into the host's buffer; nothing for a null buffer or no room.
inline void CopyText(char* destination, const char* source, std::size_t bytes)
{
    if (destination == nullptr || bytes == 0)
        return;
    std::size_t length = 0;
    if (source != nullptr)
        while (length + 1 < bytes && source[length] != 0)
            ++length;
    if (length > 0)
        std::memcpy(destination, source, length);
    destination[length] = 0;
}

} // namespace OrvexExt::VSTPlugin
