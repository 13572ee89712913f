/*
 * Checks the conversions between X selection bytes (UTF-8 text, URI lists) and clipboard blocks
 * (UTF-16 text, file lists) purely in memory, with no display. The cases hand literal bytes or
 * hand-made blocks to a converter and look at the optional it returns: a value is compared with
 * the expected bytes, an empty one means the input was refused. Good input also goes back through
 * the opposite converter, so the two directions have to agree. The cases share no state and can
 * run in any order.
 */
#include "Platform/Windowing/X11/SelectionConverters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace Platform::Windowing::X11
{
namespace
{

std::vector<std::uint8_t> BytesOf(const std::string& text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

// Adds no terminator of its own, so a caller that wants one appends it to the string: u"ab" gives
// 4 bytes, with u'\0' added 6. Unterminated and broken blocks can be built the same way.
ClipboardBlock Utf16Block(const std::u16string& text)
{
    ClipboardBlock block(text.size() * 2);
    std::memcpy(block.data(), text.data(), block.size());
    return block;
}

TEST(SelectionConverters, TextRoundTripsThroughUtf16WithTerminator)
{
    // "é", a non-BMP character (U+1F3B5) and plain ASCII.
    const std::string utf8 = "a\xC3\xA9\xF0\x9F\x8E\xB5z";
    const auto bytes = BytesOf(utf8);
    const std::optional<ClipboardBlock> block = TextBlockFromUtf8(bytes.data(), bytes.size());
    ASSERT_TRUE(block);
    // Six units, 12 bytes: 0061, 00E9, the surrogate pair D83C DFB5, 007A and the terminator.
    EXPECT_EQ(*block, Utf16Block(std::u16string(u"a\u00E9\U0001F3B5z") + u'\0'));
    const std::optional<std::string> back = Utf8FromTextBlock(*block);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, utf8);
}

TEST(SelectionConverters, TextFromOwnerDropsOneTrailingNul)
{
    // The length makes the NUL part of the input; without it the string would end at "ab".
    const std::string utf8("ab\0", 3);
    const auto bytes = BytesOf(utf8);
    const std::optional<ClipboardBlock> block = TextBlockFromUtf8(bytes.data(), bytes.size());
    ASSERT_TRUE(block);
    EXPECT_EQ(*block, Utf16Block(std::u16string(u"ab") + u'\0'));
}

TEST(SelectionConverters, RefusesIllFormedUtf8)
{
    // The last entry is valid UTF-8, but a text block is read up to its first NUL, so the "b"
    // would be lost.
    const std::vector<std::string> cases = {
        "\xC3",                 // truncated
        "\xC0\xAF",             // overlong '/'
        "\xE0\x80\xAF",         // overlong, three bytes
        "\xED\xA0\x80",         // surrogate
        "\xF4\x90\x80\x80",     // above U+10FFFF
        "\xFF",                 // never a lead byte
        "\x80",                 // stray continuation
        std::string("a\0b", 3), // NUL inside the text
    };
    for (const std::string& text : cases)
    {
        const auto bytes = BytesOf(text);
        EXPECT_FALSE(TextBlockFromUtf8(bytes.data(), bytes.size())) << "input of " << text.size() << " bytes";
    }
}

TEST(SelectionConverters, TextBlockStopsAtNulAndRefusesBrokenUtf16)
{
    const std::optional<std::string> cut = Utf8FromTextBlock(Utf16Block(std::u16string(u"ab\0cd", 5)));
    ASSERT_TRUE(cut);
    EXPECT_EQ(*cut, "ab");
    // A high surrogate with nothing after it, then a low one with nothing before it: neither
    // encodes a character.
    EXPECT_FALSE(Utf8FromTextBlock(Utf16Block(std::u16string(1, static_cast<char16_t>(0xD800)))));
    EXPECT_FALSE(Utf8FromTextBlock(Utf16Block(std::u16string(1, static_cast<char16_t>(0xDC00)))));
    // One byte is only half a UTF-16 unit.
    EXPECT_FALSE(Utf8FromTextBlock(ClipboardBlock{0x61}));
}

TEST(SelectionConverters, FileListRoundTripsThroughUriList)
{
    const std::string uris = "file:///data/a%20b.wav\r\n";
    const auto bytes = BytesOf(uris);
    const std::optional<ClipboardBlock> block = FileListBlockFromUriList(bytes.data(), bytes.size());
    ASSERT_TRUE(block);
    // Header of 20 bytes, the path in UTF-16 with its NUL, and the list's NUL.
    const std::u16string path = u"/data/a b.wav";
    // The path has 13 units, so 26 + 22 + 2 = 50 bytes; the 22 is the header plus the path's NUL.
    ASSERT_EQ(block->size(), 2 * path.size() + 22 + 2);
    // The first field is the offset at which the paths start, the last says that they are UTF-16;
    // a zero there means single-byte names.
    const std::uint32_t header[5] = {20, 0, 0, 0, 1};
    EXPECT_EQ(std::memcmp(block->data(), header, sizeof(header)), 0);
    EXPECT_EQ(std::memcmp(block->data() + 20, path.data(), path.size() * 2), 0);

    const std::optional<std::string> back = UriListFromFileListBlock(*block);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, uris);
}

TEST(SelectionConverters, UriListAcceptsLocalHostCommentsAndSeveralFiles)
{
    // Three lines but two files: the # line is skipped, localhost counts as this machine, and one
    // slash after "file:" is enough. The lines may end in a bare LF.
    const std::string uris = "# dragged\nfile://localhost/a/%C3%A9.wav\nfile:/b/c.wav\n";
    const auto bytes = BytesOf(uris);
    const std::optional<ClipboardBlock> block = FileListBlockFromUriList(bytes.data(), bytes.size());
    ASSERT_TRUE(block);
    const auto paths = PathsFromFileListBlock(*block);
    ASSERT_TRUE(paths);
    EXPECT_EQ(*paths, (std::vector<std::string>{"/a/\xC3\xA9.wav", "/b/c.wav"}));
}

TEST(SelectionConverters, UriListTakesLocalFileUrisOnly)
{
    // One entry that can't be taken refuses the whole list, and a list without any file gives no
    // block rather than an empty one.
    const std::vector<std::string> cases = {
        "http://example.com/a.wav\r\n",
        "file://otherhost/a.wav\r\n",
        "file:///a.wav\r\nsmb://share/b.wav\r\n", // one bad line spoils the list
        "file:relative/a.wav\r\n",
        "file:///a%00b.wav\r\n", // NUL byte
        "file:///a%C3.wav\r\n",  // escapes of ill-formed UTF-8
        "file:///a%2\r\n",       // truncated escape
        "file:///a%zz.wav\r\n",
        "file:///a b.wav\r\n", // raw space
        "file:///a.wav?x=1\r\n",
        "# only a comment\r\n",
        "",
    };
    for (const std::string& uris : cases)
    {
        const auto bytes = BytesOf(uris);
        EXPECT_FALSE(FileListBlockFromUriList(bytes.data(), bytes.size())) << uris;
    }
}

TEST(SelectionConverters, RefusesMalformedFileListBlocks)
{
    // FileListBlockFromPaths has to give a block even for the relative path and the empty list
    // below: refusing them is the reader's part.
    const ClipboardBlock good = *FileListBlockFromPaths({"/x"});
    ClipboardBlock badOffset = good;
    // The block has 20 + 4 + 2 + 2 = 28 bytes, so an offset of 200 points past its end.
    badOffset[0] = 200;
    ClipboardBlock unterminated = good;
    // Cuts the list's NUL and leaves the path's own.
    unterminated.resize(unterminated.size() - 2);
    ClipboardBlock relative = *FileListBlockFromPaths({"x"});
    const std::vector<ClipboardBlock> cases = {ClipboardBlock(10), badOffset, unterminated, relative,
                                               *FileListBlockFromPaths({})};
    for (const ClipboardBlock& block : cases)
    {
        EXPECT_FALSE(UriListFromFileListBlock(block));
    }
}

TEST(SelectionConverters, ReadsEightBitFileLists)
{
    ClipboardBlock block = {20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // E9 is read as U+00E9, whose UTF-8 form C3 A9 is then escaped in the URI.
    const std::string path = "/m\xE9.wav";
    block.insert(block.end(), path.begin(), path.end());
    block.push_back(0);
    block.push_back(0);
    const std::optional<std::string> uris = UriListFromFileListBlock(block);
    ASSERT_TRUE(uris);
    EXPECT_EQ(*uris, "file:///m%C3%A9.wav\r\n");
}

TEST(SelectionConverters, RefusesOversizedOffers)
{
    // A run of 'a' is valid text, so for the text converter the size, one byte over the limit, is
    // the only ground to refuse it.
    std::vector<std::uint8_t> bytes(kMaxSelectionBytes + 1, 'a');
    EXPECT_FALSE(TextBlockFromUtf8(bytes.data(), bytes.size()));
    EXPECT_FALSE(FileListBlockFromUriList(bytes.data(), bytes.size()));
}

} // namespace
} // namespace Platform::Windowing::X11
