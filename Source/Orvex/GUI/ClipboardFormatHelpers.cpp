/*
 * Moves one path or one text between a clipboard block and UTF-8. Reading fetches the block,
 * checks its bounds, finds the terminating NUL inside it and converts; the caller's string is
 * assigned as the last step, so a failure leaves it as it was. Writing converts to UTF-16 first,
 * then fills a zeroed block and hands it to the clipboard. Nothing is kept between calls: buffers
 * and converters live on the stack of the call that uses them.
 */
#include "Orvex/GUI/ClipboardFormatHelpers.h"

#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/IConstBuffer.h"
#include "Orvex/System/ClipboardFormats.h"
#include "Orvex/System/CWideStringConverter.h"
#include "Orvex/System/IClipboard.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Orvex::GUI
{
namespace
{

constexpr std::size_t kFileListHeaderSize = 20;
// The flag is the header's last word, bytes 16 to 19, so a block that passes the 20-byte size
// check holds it whole.
constexpr std::size_t kWideFlagOffset = 16;

// Copies instead of casting because the address may not be aligned for a 32-bit read. The caller
// guarantees four readable bytes.
std::uint32_t ReadWord(const std::uint8_t* bytes)
{
    std::uint32_t value = 0;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// The UTF-16 units from `offset` up to the first NUL inside the block, with
// the NUL; false when the block ends first.
bool TakeWideText(const std::uint8_t* bytes, std::size_t size, std::size_t offset, std::vector<char16_t>& units)
{
    units.clear();
    // The size test comes first because size - 2 would wrap around for a block of 0 or 1 bytes.
    // With size 5 and offset 0, units are read at 0 and 2; 4 exceeds 3, so the odd last byte is
    // left alone.
    for (std::size_t at = offset; size >= 2 && at <= size - 2; at += 2)
    {
        char16_t unit = 0;
        std::memcpy(&unit, bytes + at, sizeof unit);
        units.push_back(unit);
        if (unit == 0)
        {
            return true;
        }
    }
    // The units collected so far stay in the vector, so callers must not use it after false.
    return false;
}

// The caller owns the returned buffer and must keep it while using the pointer from its GetData. A
// null from the clipboard becomes an empty pointer, which both readers test.
std::unique_ptr<Core::IConstBuffer> GetBuffer(System::IClipboard& clipboard, const char* format)
{
    return std::unique_ptr<Core::IConstBuffer>(clipboard.GetData(format));
}

// Returns a copy, so the result doesn't depend on the local converter.
std::optional<std::u16string> Utf16Of(const char* text)
{
    System::CWideStringConverter converter;
    const char16_t* wide = converter.FromUTF8(text);
    if (wide == nullptr)
    {
        return std::nullopt;
    }
    return std::u16string(wide);
}

bool StoreWide(System::IClipboard& clipboard, const char* format, const std::vector<std::uint8_t>& block)
{
    return clipboard.SetData(block.data(), static_cast<std::int32_t>(block.size()), format);
}

} // namespace

const char* GetHDropClipboardFormatName() { return System::kClipboardFileListName; }

const char* GetUnicodeTextClipboardFormatName() { return System::kClipboardUnicodeTextName; }

bool HasFileListData(System::IClipboard& clipboard) { return clipboard.HasFormat(GetHDropClipboardFormatName()); }

bool HasUnicodeTextData(System::IClipboard& clipboard)
{
    return clipboard.HasFormat(GetUnicodeTextClipboardFormatName());
}

bool ReadFileListData(System::IClipboard& clipboard, Core::CCharString& path)
{
    const std::unique_ptr<Core::IConstBuffer> buffer = GetBuffer(clipboard, GetHDropClipboardFormatName());
    if (!buffer)
    {
        return false;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(buffer->GetData());
    const std::size_t size = buffer->GetSize();
    if (bytes == nullptr || size < kFileListHeaderSize)
    {
        return false;
    }
    // The list's offset comes from the block itself. Refusing it here, before it is used, also
    // keeps size - offset below from wrapping around.
    const std::size_t offset = ReadWord(bytes);
    if (offset >= size)
    {
        return false;
    }
    if (ReadWord(bytes + kWideFlagOffset) != 0)
    {
        std::vector<char16_t> units;
        // The count includes the NUL, so fewer than two units means an empty first path.
        if (!TakeWideText(bytes, size, offset, units) || units.size() < 2)
        {
            return false;
        }
        System::CWideStringConverter converter;
        const char* utf8 = converter.ToUTF8(units.data());
        if (utf8 == nullptr)
        {
            return false;
        }
        path.Assign(utf8);
        return true;
    }
    const auto* first = reinterpret_cast<const char*>(bytes + offset);
    // The search is bounded by the block, and finding a NUL is what allows Assign to read `first`
    // as a plain C string.
    const void* end = std::memchr(first, 0, size - offset);
    if (end == nullptr || end == first)
    {
        return false;
    }
    path.Assign(first);
    return true;
}

bool ReadUnicodeTextData(System::IClipboard& clipboard, Core::CCharString& text)
{
    const std::unique_ptr<Core::IConstBuffer> buffer = GetBuffer(clipboard, GetUnicodeTextClipboardFormatName());
    if (!buffer)
    {
        return false;
    }
    const std::size_t size = buffer->GetSize();
    // Has to come before TakeWideText, which finds no NUL in an empty block and would turn an
    // empty text into a failure.
    if (size == 0)
    {
        text.Assign("");
        return true;
    }
    std::vector<char16_t> units;
    const auto* bytes = static_cast<const std::uint8_t*>(buffer->GetData());
    if (bytes == nullptr || !TakeWideText(bytes, size, 0, units))
    {
        return false;
    }
    System::CWideStringConverter converter;
    const char* utf8 = converter.ToUTF8(units.data());
    if (utf8 == nullptr)
    {
        return false;
    }
    text.Assign(utf8);
    return true;
}

bool WriteFileListData(System::IClipboard& clipboard, const char* path)
{
    if (path == nullptr || *path == '\0')
    {
        return false;
    }
    const std::optional<std::u16string> wide = Utf16Of(path);
    if (!wide)
    {
        return false;
    }
    // Counted in UTF-16 units, not UTF-8 bytes. A path of 4 units gives a block of 20 + (4 + 2) x
    // 2 = 32 bytes.
    const std::size_t length = wide->size();
    // The path's NUL, then the one that ends the list: a reader walking the
    // list stops at the empty entry.
    std::vector<std::uint8_t> block(kFileListHeaderSize + (length + 2) * sizeof(char16_t), 0);
    // Copied into 32-bit variables so that each memcpy writes exactly one header word; the
    // constant itself is a size_t, which can be wider.
    const std::uint32_t listOffset = kFileListHeaderSize;
    const std::uint32_t wideFlag = 1;
    std::memcpy(block.data(), &listOffset, sizeof listOffset);
    std::memcpy(block.data() + kWideFlagOffset, &wideFlag, sizeof wideFlag);
    // Fills in just the path's units. The other header words and both closing NULs are the zeros
    // the block was created with.
    std::memcpy(block.data() + kFileListHeaderSize, wide->data(), length * sizeof(char16_t));
    return StoreWide(clipboard, GetHDropClipboardFormatName(), block);
}

bool WriteUnicodeTextData(System::IClipboard& clipboard, const char* text)
{
    if (text == nullptr)
    {
        return false;
    }
    const std::optional<std::u16string> wide = Utf16Of(text);
    if (!wide)
    {
        return false;
    }
    const std::size_t length = wide->size();
    // Empty text is accepted, unlike an empty path: it gives a 2-byte block holding the NUL alone,
    // while two units of text give 6 bytes.
    std::vector<std::uint8_t> block((length + 1) * sizeof(char16_t), 0);
    std::memcpy(block.data(), wide->data(), length * sizeof(char16_t));
    return StoreWide(clipboard, GetUnicodeTextClipboardFormatName(), block);
}

} // namespace Orvex::GUI
