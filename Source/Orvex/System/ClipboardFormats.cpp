/*
 * Translates between clipboard format ids and format names in both directions. The two predefined
 * formats are matched against constants and answered here, while other names and ids go to an
 * IClipboardStore. The overloads without a store pass the system clipboard to those that take one,
 * so both follow the same path. Nothing is kept between calls.
 */
#include "Orvex/System/ClipboardFormats.h"

#include "Orvex/System/CWideStringConverter.h"
#include "Platform/Windowing/IClipboardStore.h"
#include "Platform/Windowing/WindowSystem.h"

#include <cstring>
#include <string>

namespace Orvex::System
{
namespace
{

Platform::Windowing::IClipboardStore& SystemStore()
{
    return Platform::Windowing::WindowSystem::Instance().Clipboard();
}

// Needs a size of at least 1, which FormatNameFromId checks. With size 4 and the bytes 61 62 C3
// A9, room is 3; byte 3 (A9) is a continuation byte, so count drops to 2 and "ab" is written.
std::int32_t CopyName(const char* name, std::size_t length, char* buffer, std::int32_t size)
{
    std::size_t count = length;
    const std::size_t room = static_cast<std::size_t>(size) - 1;
    if (count > room)
    {
        count = room;
        // Back up over continuation bytes so the cut never splits a character.
        while (count > 0 && (static_cast<unsigned char>(name[count]) & 0xC0) == 0x80)
        {
            --count;
        }
    }
    std::memcpy(buffer, name, count);
    buffer[count] = '\0';
    return static_cast<std::int32_t>(count);
}

} // namespace

std::uint32_t FormatIdFromName(Platform::Windowing::IClipboardStore& store, const char* name)
{
    if (name == nullptr)
    {
        return Platform::Windowing::kClipboardNoFormat;
    }
    // Predefined names must match exactly, case included, and are never registered with the store.
    if (std::strcmp(name, kClipboardUnicodeTextName) == 0)
    {
        return Platform::Windowing::kClipboardUnicodeText;
    }
    if (std::strcmp(name, kClipboardFileListName) == 0)
    {
        return Platform::Windowing::kClipboardFileList;
    }
    // The round trip through UTF-16 gives the name its well-formed form.
    CWideStringConverter converter;
    const char16_t* wide = converter.FromUTF8(name);
    const char* normalized = wide != nullptr ? converter.ToUTF8(wide) : nullptr;
    if (normalized == nullptr)
    {
        return Platform::Windowing::kClipboardNoFormat;
    }
    return store.RegisterFormat(normalized);
}

std::uint32_t FormatIdFromName(const char* name)
{
    return FormatIdFromName(SystemStore(), name);
}

std::int32_t FormatNameFromId(Platform::Windowing::IClipboardStore& store, std::uint32_t format, char* buffer,
                              std::int32_t size)
{
    // A size of 0 would make size - 1 wrap to a huge room in CopyName.
    if (buffer == nullptr || size < 1)
    {
        return 0;
    }
    if (format == Platform::Windowing::kClipboardUnicodeText)
    {
        return CopyName(kClipboardUnicodeTextName, std::strlen(kClipboardUnicodeTextName), buffer, size);
    }
    if (format == Platform::Windowing::kClipboardFileList)
    {
        return CopyName(kClipboardFileListName, std::strlen(kClipboardFileListName), buffer, size);
    }
    std::string name;
    // If the store leaves the name empty, the caller gets "" and 0.
    store.FormatName(format, name);
    return CopyName(name.c_str(), name.size(), buffer, size);
}

std::int32_t FormatNameFromId(std::uint32_t format, char* buffer, std::int32_t size)
{
    return FormatNameFromId(SystemStore(), format, buffer, size);
}

} // namespace Orvex::System
