/*
 * Turns selection bytes from other X clients into clipboard blocks and back, for plain text and
 * for file lists. Text goes through code points: DecodeUtf8 checks the bytes, then UTF-16 units
 * are built, and the way back joins surrogate pairs and encodes UTF-8. Incoming URI lists become
 * plain paths first and FileListBlockFromPaths lays out the block; outgoing ones are read by
 * PathsFromFileListBlock and then escaped. The functions share no state, and one bad element makes
 * the whole conversion come back empty, so a caller doesn't get a partial result.
 */
#include "Platform/Windowing/X11/SelectionConverters.h"

#include <cstring>

namespace Platform::Windowing::X11
{

namespace
{

// Five 32-bit words. Writing uses it as the list offset; reading uses it as the smallest block
// size and the smallest offset, so a list can't overlap its header.
constexpr std::uint32_t kFileListHeaderSize = 20;

// Expects a valid code point, since it does no checking itself; its callers pass only what
// DecodeUtf8 let through.
void AppendUtf16(char32_t codePoint, std::u16string& out)
{
    if (codePoint >= 0x10000)
    {
        // The 20 bits left after the subtraction are split into two halves of ten. U+1F600 leaves
        // 0xF600, which gives 0xD83D and 0xDE00.
        const char32_t value = codePoint - 0x10000;
        out.push_back(static_cast<char16_t>(0xD800 + (value >> 10)));
        out.push_back(static_cast<char16_t>(0xDC00 + (value & 0x3FF)));
    }
    else
    {
        out.push_back(static_cast<char16_t>(codePoint));
    }
}

// UTF-16 units to UTF-8; false for an unpaired surrogate.
bool Utf8FromUtf16(const char16_t* units, std::size_t count, std::string& out)
{
    // Output is appended as it goes, so after a failure `out` may hold the part before the bad
    // unit and must be dropped.
    for (std::size_t index = 0; index < count; ++index)
    {
        char32_t codePoint = units[index];
        if (codePoint >= 0xD800 && codePoint <= 0xDBFF)
        {
            // The bound is tested first, so a high surrogate in the last unit fails without
            // reading past the end.
            if (index + 1 >= count || units[index + 1] < 0xDC00 || units[index + 1] > 0xDFFF)
            {
                return false;
            }
            // Reverses the split in AppendUtf16: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 =
            // U+1F600. The extra increment below skips the low half, which would otherwise be
            // refused as unpaired on the next round.
            codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (units[index + 1] - 0xDC00);
            ++index;
        }
        else if (codePoint >= 0xDC00 && codePoint <= 0xDFFF)
        {
            return false;
        }
        EncodeUtf8(codePoint, out);
    }
    return true;
}

ClipboardBlock BytesOfUtf16(const std::u16string& text)
{
    ClipboardBlock block(text.size() * sizeof(char16_t));
    // An empty block may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!block.empty())
    {
        std::memcpy(block.data(), text.data(), block.size());
    }
    return block;
}

// Returns -1 for anything that isn't a hex digit; PathFromFileUri relies on the sign to refuse a
// bad escape.
int HexValue(std::uint8_t digit)
{
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    return -1;
}

// Only `text` is folded to lower case, so `prefix` must already be lower case or it can never
// match. Folding by ASCII range keeps the result independent of the locale.
bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    const std::size_t length = std::strlen(prefix);
    if (text.size() < length)
    {
        return false;
    }
    for (std::size_t index = 0; index < length; ++index)
    {
        char letter = text[index];
        if (letter >= 'A' && letter <= 'Z')
        {
            letter = static_cast<char>(letter - 'A' + 'a');
        }
        if (letter != prefix[index])
        {
            return false;
        }
    }
    return true;
}

// One URI of a list to its path; false for anything but a local file: URI.
bool PathFromFileUri(const std::string& uri, std::string& path)
{
    if (!StartsWithNoCase(uri, "file:"))
    {
        return false;
    }
    std::string rest = uri.substr(5);
    if (rest.compare(0, 2, "//") == 0)
    {
        const std::size_t pathStart = rest.find('/', 2);
        if (pathStart == std::string::npos)
        {
            return false;
        }
        const std::string host = rest.substr(2, pathStart - 2);
        if (!host.empty() && host != "localhost")
        {
            return false;
        }
        rest = rest.substr(pathStart);
    }
    // Also reached by the short form "file:/a", which has no host part; "file:a" stops here as
    // relative.
    if (rest.empty() || rest[0] != '/')
    {
        return false;
    }
    path.clear();
    for (std::size_t index = 0; index < rest.size(); ++index)
    {
        const auto byte = static_cast<std::uint8_t>(rest[index]);
        if (byte == '%')
        {
            // Both digits must lie inside the string: "/%41" passes with index 1 and size 4, while
            // "/a%4" fails with index 2.
            if (index + 2 >= rest.size())
            {
                return false;
            }
            const int high = HexValue(static_cast<std::uint8_t>(rest[index + 1]));
            const int low = HexValue(static_cast<std::uint8_t>(rest[index + 2]));
            if (high < 0 || low < 0)
            {
                return false;
            }
            // "%41" gives 4 * 16 + 1 = 65, the letter 'A'. The decoded byte isn't tested against
            // the raw-character rules below, so "%20" and "%23" are fine in a path.
            path.push_back(static_cast<char>(high * 16 + low));
            index += 2;
        }
        else if (byte == '?' || byte == '#' || byte <= 0x20 || byte >= 0x7F)
        {
            // Queries, fragments and raw spaces or non-ASCII bytes have no
            // place in a file URI.
            return false;
        }
        else
        {
            path.push_back(static_cast<char>(byte));
        }
    }
    // The check has to wait until all escapes are undone, because one UTF-8 sequence may be spread
    // over several of them. The code points themselves are thrown away; only the verdict counts.
    std::u32string decoded;
    return path.find('\0') == std::string::npos &&
           DecodeUtf8(reinterpret_cast<const std::uint8_t*>(path.data()), path.size(), decoded);
}

bool IsUnreservedOrSlash(unsigned char byte)
{
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') ||
           byte == '-' || byte == '.' || byte == '_' || byte == '~' || byte == '/';
}

// The caller must make sure that four bytes exist at `offset`. Copying avoids an unaligned read,
// and the word is taken in native byte order.
std::uint32_t ReadWord(const ClipboardBlock& block, std::size_t offset)
{
    std::uint32_t value = 0;
    std::memcpy(&value, block.data() + offset, sizeof(value));
    return value;
}

} // namespace

// Appends to `out` without clearing it, and leaves the code points decoded so far there on
// failure, so callers hand in a fresh string and ignore it when this returns false.
bool DecodeUtf8(const std::uint8_t* data, std::size_t size, std::u32string& out)
{
    std::size_t index = 0;
    while (index < size)
    {
        const std::uint8_t lead = data[index];
        std::size_t length = 0;
        char32_t codePoint = 0;
        // The smallest value that needs a sequence of this length; anything lower is an overlong
        // form.
        char32_t minimum = 0;
        if (lead < 0x80)
        {
            out.push_back(lead);
            ++index;
            continue;
        }
        if ((lead & 0xE0) == 0xC0)
        {
            length = 2;
            codePoint = lead & 0x1F;
            minimum = 0x80;
        }
        else if ((lead & 0xF0) == 0xE0)
        {
            length = 3;
            codePoint = lead & 0x0F;
            minimum = 0x800;
        }
        else if ((lead & 0xF8) == 0xF0)
        {
            length = 4;
            codePoint = lead & 0x07;
            minimum = 0x10000;
        }
        else
        {
            return false;
        }
        // `index` is below `size` here, so the subtraction can't wrap, and a sequence cut off at
        // the end is refused before its missing bytes are read.
        if (size - index < length)
        {
            return false;
        }
        for (std::size_t follow = 1; follow < length; ++follow)
        {
            const std::uint8_t byte = data[index + follow];
            if ((byte & 0xC0) != 0x80)
            {
                return false;
            }
            // Each following byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
            codePoint = (codePoint << 6) | (byte & 0x3F);
        }
        // Needs the complete value: C0 80 is well shaped but decodes to 0, below its minimum of
        // 0x80.
        if (codePoint < minimum || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF))
        {
            return false;
        }
        out.push_back(codePoint);
        index += length;
    }
    return true;
}

// Appends one to four bytes and doesn't validate, so surrogates and values above U+10FFFF must be
// kept out by the caller.
void EncodeUtf8(char32_t codePoint, std::string& out)
{
    if (codePoint < 0x80)
    {
        out.push_back(static_cast<char>(codePoint));
    }
    else if (codePoint < 0x800)
    {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
    else if (codePoint < 0x10000)
    {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
    else
    {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

std::optional<ClipboardBlock> TextBlockFromUtf8(const std::uint8_t* data, std::size_t size)
{
    // A null pointer is accepted with size 0, which is empty text and yields a block holding just
    // the terminator.
    if (size > kMaxSelectionBytes || (data == nullptr && size > 0))
    {
        return std::nullopt;
    }
    // Some owners count the terminator in the property.
    if (size > 0 && data[size - 1] == 0)
    {
        // Only one NUL is dropped; a second one stays in and is refused in the loop below.
        --size;
    }
    std::u32string codePoints;
    if (!DecodeUtf8(data, size, codePoints))
    {
        return std::nullopt;
    }
    std::u16string text;
    text.reserve(codePoints.size() + 1);
    for (const char32_t codePoint : codePoints)
    {
        if (codePoint == 0)
        {
            return std::nullopt;
        }
        AppendUtf16(codePoint, text);
    }
    text.push_back(u'\0');
    return BytesOfUtf16(text);
}

std::optional<std::string> Utf8FromTextBlock(const ClipboardBlock& block)
{
    if (block.size() % sizeof(char16_t) != 0)
    {
        return std::nullopt;
    }
    std::u16string units(block.size() / sizeof(char16_t), u'\0');
    if (!block.empty())
    {
        std::memcpy(units.data(), block.data(), block.size());
    }
    // Whatever follows the first NUL is ignored, even unpaired surrogates. Without a NUL the whole
    // block is text.
    const std::size_t end = units.find(u'\0');
    std::string text;
    if (!Utf8FromUtf16(units.data(), end == std::u16string::npos ? units.size() : end, text))
    {
        return std::nullopt;
    }
    return text;
}

std::optional<ClipboardBlock> FileListBlockFromUriList(const std::uint8_t* data, std::size_t size)
{
    if (size > kMaxSelectionBytes || (data == nullptr && size > 0))
    {
        return std::nullopt;
    }
    std::vector<std::string> paths;
    std::size_t start = 0;
    while (start < size)
    {
        std::size_t end = start;
        while (end < size && data[end] != '\n')
        {
            ++end;
        }
        std::string line(reinterpret_cast<const char*>(data) + start, end - start);
        if (!line.empty() && line.back() == '\r')
        {
            line.pop_back();
        }
        // Steps over the newline. For a last line without one this is size + 1, which also ends
        // the loop.
        start = end + 1;
        if (line.empty() || line[0] == '#')
        {
            continue;
        }
        std::string path;
        if (!PathFromFileUri(line, path))
        {
            return std::nullopt;
        }
        paths.push_back(std::move(path));
    }
    if (paths.empty())
    {
        return std::nullopt;
    }
    return FileListBlockFromPaths(paths);
}

std::optional<ClipboardBlock> FileListBlockFromPaths(const std::vector<std::string>& paths)
{
    std::u16string list;
    for (const std::string& path : paths)
    {
        std::u32string codePoints;
        if (!DecodeUtf8(reinterpret_cast<const std::uint8_t*>(path.data()), path.size(), codePoints))
        {
            return std::nullopt;
        }
        for (const char32_t codePoint : codePoints)
        {
            if (codePoint == 0)
            {
                return std::nullopt;
            }
            AppendUtf16(codePoint, list);
        }
        list.push_back(u'\0');
    }
    list.push_back(u'\0');

    const std::uint32_t header[5] = {kFileListHeaderSize, 0, 0, 0, 1};
    // For the single path "/a" the list is four units (two letters, its NUL and the closing NUL),
    // so the block is 20 + 8 = 28 bytes.
    ClipboardBlock block(sizeof(header) + list.size() * sizeof(char16_t));
    std::memcpy(block.data(), header, sizeof(header));
    std::memcpy(block.data() + sizeof(header), list.data(), list.size() * sizeof(char16_t));
    return block;
}

std::optional<std::vector<std::string>> PathsFromFileListBlock(const ClipboardBlock& block)
{
    // Must come before the ReadWord calls, the second of which reads bytes 16 to 19.
    if (block.size() < kFileListHeaderSize)
    {
        return std::nullopt;
    }
    const std::uint32_t offset = ReadWord(block, 0);
    const bool wide = ReadWord(block, 16) != 0;
    // An offset equal to the block size passes, but then no NUL is found and the list is refused
    // as unterminated.
    if (offset < kFileListHeaderSize || offset > block.size())
    {
        return std::nullopt;
    }
    std::vector<std::string> paths;
    const std::size_t unit = wide ? sizeof(char16_t) : 1;
    std::size_t position = offset;
    for (;;)
    {
        // Each entry ends at its NUL; an empty entry ends the list.
        std::size_t end = position;
        bool terminated = false;
        // Requiring a whole unit keeps an odd last byte of a wide list from being read as half a
        // character.
        while (end + unit <= block.size())
        {
            bool isNul = true;
            // All bytes of the unit must be zero, since a wide ASCII letter has one zero byte of
            // its own. Comparing bytes also works when the offset is odd.
            for (std::size_t byte = 0; byte < unit; ++byte)
            {
                isNul = isNul && block[end + byte] == 0;
            }
            if (isNul)
            {
                terminated = true;
                break;
            }
            end += unit;
        }
        if (!terminated)
        {
            return std::nullopt;
        }
        if (end == position)
        {
            break;
        }
        std::string path;
        if (wide)
        {
            std::u16string units((end - position) / unit, u'\0');
            std::memcpy(units.data(), block.data() + position, end - position);
            if (!Utf8FromUtf16(units.data(), units.size(), path))
            {
                return std::nullopt;
            }
        }
        else
        {
            // 8-bit lists carry Latin-1 text.
            for (std::size_t byte = position; byte < end; ++byte)
            {
                // Latin-1 values equal their code points, so 0xE9 becomes C3 A9.
                EncodeUtf8(block[byte], path);
            }
        }
        // The entry has at least one unit that isn't NUL, so `path` isn't empty here.
        if (path[0] != '/')
        {
            return std::nullopt;
        }
        paths.push_back(std::move(path));
        position = end + unit;
    }
    if (paths.empty())
    {
        return std::nullopt;
    }
    return paths;
}

std::optional<std::string> UriListFromFileListBlock(const ClipboardBlock& block)
{
    const std::optional<std::vector<std::string>> paths = PathsFromFileListBlock(block);
    if (!paths)
    {
        return std::nullopt;
    }
    static const char kHexDigits[] = "0123456789ABCDEF";
    std::string list;
    for (const std::string& path : *paths)
    {
        list += "file://";
        for (const char letter : path)
        {
            // Plain char may be signed; without the cast a byte such as 0xC3 could give a negative
            // index into the digit table.
            const auto byte = static_cast<unsigned char>(letter);
            if (IsUnreservedOrSlash(byte))
            {
                list.push_back(letter);
            }
            else
            {
                // '%' itself is escaped too, as "%25", so a name that contains "%41" comes back
                // unchanged through PathFromFileUri.
                list.push_back('%');
                list.push_back(kHexDigits[byte >> 4]);
                list.push_back(kHexDigits[byte & 0x0F]);
            }
        }
        list += "\r\n";
    }
    return list;
}

} // namespace Platform::Windowing::X11
