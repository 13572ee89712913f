/*
 * Draws 128 random bits, stamps the version and variant bits over them and formats the result as
 * hexadecimal text.
 */
#include "Platform/OS/RandomUuid.h"

#include <cstdint>
#include <exception>
#include <random>

namespace Platform::OS
{

std::string MakeRandomUuidText()
{
    std::uint8_t bytes[16];
    try
    {
        std::random_device device;
        for (int i = 0; i < 16; i += 4)
        {
            const std::uint32_t value = device();
            for (int k = 0; k < 4; ++k)
                bytes[i + k] = static_cast<std::uint8_t>(value >> (8 * k));
        }
    }
    catch (const std::exception&)
    {
        return std::string();
    }
    // Six bits are fixed, leaving 122 random: 0xAB in byte 6 becomes 0x4B (version 4), 0xFF in
    // byte 8 becomes 0xBF.
    bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);

    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (int i = 0; i < 16; ++i)
    {
        // Dashes before these bytes give the 8-4-4-4-12 grouping.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0F];
    }
    return text;
}

} // namespace Platform::OS
