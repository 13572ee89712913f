/*
 * Replaces a file in one step: the bytes go to a sibling ending in ".saving", which rename then
 * puts in the target's place.
 */
#include "Orvex/Audio/VSTHost/PluginFileWriting.h"

#include <cstdio>
#include <string>

namespace Orvex::Audio::VSTHost
{

bool WritePluginFileReplacing(const char* path, const std::vector<unsigned char>& data)
{
    const std::string temporary = std::string(path) + ".saving";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = data.empty() || std::fwrite(data.data(), 1, data.size(), file) == data.size();
    const bool flushed = std::fflush(file) == 0;
    // The close runs even after a short write, so the handle is released before the temporary file
    // is removed.
    const bool closed = std::fclose(file) == 0;
    if (!written || !flushed || !closed || std::rename(temporary.c_str(), path) != 0)
    {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace Orvex::Audio::VSTHost
