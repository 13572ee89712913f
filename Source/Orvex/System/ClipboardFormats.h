#pragma once

#include <cstdint>

namespace Platform::Windowing
{
class IClipboardStore;
}

namespace Orvex::System
{

// The names under which the framework sees the two predefined formats.
inline constexpr const char* kClipboardUnicodeTextName = "Orvex::Win32::CF_UNICODETEXT";
inline constexpr const char* kClipboardFileListName = "Orvex::Win32::CF_HDROP";
// What callers pass as the buffer size of FormatNameFromId: names are cut to
// one byte less.
inline constexpr std::int32_t kClipboardFormatNameSize = 256;

// The clipboard format of a name: 0 for null, 13 and 15 for the two names
// above, otherwise the format that registering the name returns (0 on
// failure). A name is registered as its well-formed UTF-8 form: ill-formed
// sequences become U+FFFD. The form without store uses the system clipboard.
// Any thread.
std::uint32_t FormatIdFromName(Platform::Windowing::IClipboardStore& store, const char* name);
std::uint32_t FormatIdFromName(const char* name);

// Writes the name of a format into the buffer, always NUL-terminated, and
// returns its length in bytes: the two names above for 13 and 15, otherwise
// the registered name, or "" for a format without one. A name longer than
// size - 1 bytes is cut at the last whole UTF-8 character that fits. 0, with
// nothing written, for a null buffer or a size below 1. The form without
// store uses the system clipboard. Any thread.
std::int32_t FormatNameFromId(Platform::Windowing::IClipboardStore& store, std::uint32_t format, char* buffer,
                              std::int32_t size);
std::int32_t FormatNameFromId(std::uint32_t format, char* buffer, std::int32_t size);

} // namespace Orvex::System
