/*
 * Fills fixed-size VST3 string fields from plain C strings.
 */
#include "Common/OrvexExt/VST3Plugin/VST3Texts.h"

#include <cstddef>

namespace OrvexExt::VST3Plugin
{

void CopyAsciiToString128(Steinberg::String128 field, const char* text)
{
    std::size_t length = 0;
    // Going through unsigned char keeps high bytes positive: 0xE9 becomes 0x00E9, not 0xFFE9.
    if (text != nullptr)
        for (; length < 127 && text[length] != '\0'; ++length)
            field[length] = static_cast<Steinberg::char16>(static_cast<unsigned char>(text[length]));
    field[length] = 0;
}

} // namespace OrvexExt::VST3Plugin
