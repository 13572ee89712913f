/*
 * Turns an integer code into a name from a table the caller supplies, and back, so a stream holds
 * readable names and the table's order can change without breaking stored data.
 */
#include "Orvex/Audio/Plugin/MIDISettingNames.h"

#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IWriteDataStream.h"

#include <cstring>
#include <memory>

namespace Orvex::Audio::Plugin
{

bool WriteNamedCode(Serialization::IWriteDataStream& stream, const char* key, const char* const* names, int count,
                    int code)
{
    if (code < 0 || code >= count)
        return false;
    return stream.WriteString(key, names[code]);
}

bool ReadNamedCode(const Serialization::IReadDataStream& stream, const char* key, const char* const* names, int count,
                   int& code)
{
    char* text = nullptr;
    if (!stream.ReadString(key, text) || text == nullptr)
        return false;
    // Owns the array that ReadString handed over, so each return below frees it.
    const std::unique_ptr<char[]> owned(text);
    for (int i = 0; i < count; ++i)
    {
        // Table entries must not be null; of two equal names the lower index wins.
        if (std::strcmp(text, names[i]) == 0)
        {
            code = i;
            return true;
        }
    }
    return false;
}

} // namespace Orvex::Audio::Plugin
