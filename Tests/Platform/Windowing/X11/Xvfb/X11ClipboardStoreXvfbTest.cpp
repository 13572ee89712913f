/*
 * Runs the clipboard store against a real X server, with two back ends that stand for two
 * programs. A block is stored through one and read through the other, so it crosses the display in
 * its X form and has to come back equal. Where the other side must misbehave, a RawSelectionOwner
 * takes the second program's place and offers silence or chosen bytes. Store and Read open and
 * close the store around a single access, while some cases open it themselves to make several
 * calls in one go.
 */
#include "Platform/Windowing/X11/SelectionConverters.h"
#include "Platform/Windowing/X11/X11Backend.h"

#include "Platform/Windowing/X11/Xvfb/RawSelectionOwner.h"
#include "Platform/Windowing/X11/Xvfb/XvfbWaits.h"
#include "Support/TestSync.h"
#include "Support/XvfbServer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <future>
#include <string>
#include <vector>

namespace Platform::Windowing::X11
{
namespace
{

ClipboardBlock ClipboardText(const std::u16string& text)
{
    // The terminator belongs to a text block, so the comparisons cover it as well.
    const std::u16string terminated = text + u'\0';
    ClipboardBlock block(terminated.size() * 2);
    std::memcpy(block.data(), terminated.data(), block.size());
    return block;
}

// Two programs on one display: each its own back end and connection.
class X11ClipboardStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_first = X11Backend::Open(HalvaneTests::CXvfbEnvironment::Display());
        m_second = X11Backend::Open(HalvaneTests::CXvfbEnvironment::Display());
        ASSERT_TRUE(m_first && m_second);
        // The other program answers at once, unless a busy machine starves
        // its reader thread: its answer is waited for as long as any other.
        m_first->Clipboard().SetTimeout(Testing::kXvfbPatience);
        m_second->Clipboard().SetTimeout(Testing::kXvfbPatience);
    }

    // Once opened, the store is closed again even if emptying or setting failed, so a failed write
    // does not leave it open. SetData is skipped when Empty fails.
    static bool Store(IClipboardStore& store, ClipboardFormat format, const ClipboardBlock& block)
    {
        if (!store.Open())
            return false;
        const bool stored = store.Empty() && store.SetData(format, block.data(), block.size());
        store.Close();
        return stored;
    }

    // Null means either that the store could not be opened or that the format was not to be had.
    // The block may be used after Close, since the returned pointer shares its ownership.
    static std::shared_ptr<const ClipboardBlock> Read(IClipboardStore& store, ClipboardFormat format)
    {
        if (!store.Open())
            return nullptr;
        auto block = store.GetData(format);
        store.Close();
        return block;
    }

    HalvaneTests::CWatchdog m_watchdog;
    std::unique_ptr<X11Backend> m_first;
    std::unique_ptr<X11Backend> m_second;
};

TEST_F(X11ClipboardStoreTest, TextWithAccentAndNonBmpCharacterBothWays)
{
    // Eight units, 16 bytes, with the terminator: U+1D11E takes a surrogate pair. Latin-1 could
    // carry the accent but not this character.
    const ClipboardBlock text = ClipboardText(u"caf\u00E9 \U0001D11E");
    ASSERT_TRUE(Store(m_first->Clipboard(), kClipboardUnicodeText, text));
    const auto read = Read(m_second->Clipboard(), kClipboardUnicodeText);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, text);

    const ClipboardBlock reply = ClipboardText(u"\U0001F3B5 \u00E9");
    ASSERT_TRUE(Store(m_second->Clipboard(), kClipboardUnicodeText, reply));
    // The first store owned the selection a moment ago, so it must now fetch the other program's
    // text rather than give back its own.
    const auto back = Read(m_first->Clipboard(), kClipboardUnicodeText);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, reply);
}

TEST_F(X11ClipboardStoreTest, OwnerLosesTheSelectionToTheNextWriter)
{
    IClipboardStore& first = m_first->Clipboard();
    ASSERT_TRUE(Store(first, kClipboardUnicodeText, ClipboardText(u"one")));
    // Taken after the store's own write, so that the difference below comes from the other
    // program's.
    const std::uint32_t before = first.SequenceNumber();
    ASSERT_TRUE(Store(m_second->Clipboard(), kClipboardUnicodeText, ClipboardText(u"two")));
    const auto read = Read(first, kClipboardUnicodeText);
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, ClipboardText(u"two"));
    EXPECT_NE(first.SequenceNumber(), before);
}

TEST_F(X11ClipboardStoreTest, FileListTravelsAsFileUri)
{
    const ClipboardBlock files = *FileListBlockFromPaths({"/data/a b.wav"});
    ASSERT_TRUE(Store(m_first->Clipboard(), kClipboardFileList, files));

    // What the other program sees on the wire.
    IClipboardStore& second = m_second->Clipboard();
    // Registering the target's name gives access to the bytes as offered, beside the converted
    // file list.
    const ClipboardFormat uriList = second.RegisterFormat("text/uri-list");
    ASSERT_TRUE(second.Open());
    // Starting from kClipboardNoFormat gives the first format, which has to be the file list and
    // not the raw target.
    EXPECT_EQ(second.NextFormat(kClipboardNoFormat), kClipboardFileList);
    const auto wire = second.GetData(uriList);
    const auto block = second.GetData(kClipboardFileList);
    second.Close();
    ASSERT_TRUE(wire);
    EXPECT_EQ(std::string(wire->begin(), wire->end()), "file:///data/a%20b.wav\r\n");
    ASSERT_TRUE(block);
    EXPECT_EQ(*block, files);

    ASSERT_TRUE(Store(second, kClipboardFileList, files));
    const auto back = Read(m_first->Clipboard(), kClipboardFileList);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, files);
}

TEST_F(X11ClipboardStoreTest, RegisteredFormatTravelsByIncrBothWays)
{
    // Each program registers the name for itself and uses its own number for it; what they have in
    // common on the display is the name.
    const ClipboardFormat firstFormat = m_first->Clipboard().RegisterFormat("application/x-halvane-test");
    const ClipboardFormat secondFormat = m_second->Clipboard().RegisterFormat("application/x-halvane-test");
    ClipboardBlock large(5 * 1024 * 1024);
    for (std::size_t index = 0; index < large.size(); ++index)
    {
        // index * 31 alone repeats every 256 bytes, so swapped chunks could look right. The second
        // term changes every 8192 bytes: byte 0 is 0, byte 8192 is 1.
        large[index] = static_cast<std::uint8_t>((index * 31) ^ (index >> 13));
    }
    ASSERT_TRUE(Store(m_first->Clipboard(), firstFormat, large));
    const auto read = Read(m_second->Clipboard(), secondFormat);
    ASSERT_TRUE(read);
    EXPECT_TRUE(*read == large);

    // One changed byte keeps the earlier block from passing for this one.
    large[12345] ^= 0xFF;
    ASSERT_TRUE(Store(m_second->Clipboard(), secondFormat, large));
    const auto back = Read(m_first->Clipboard(), firstFormat);
    ASSERT_TRUE(back);
    EXPECT_TRUE(*back == large);
}

TEST_F(X11ClipboardStoreTest, SilentOwnerTimesOut)
{
    Testing::RawSelectionOwner owner(HalvaneTests::CXvfbEnvironment::Display(), "UTF8_STRING", "", true);
    ASSERT_TRUE(owner.Owned());
    X11ClipboardStore& store = m_first->Clipboard();
    // Replaces the long patience from SetUp, since here the wait is meant to run out.
    store.SetTimeout(std::chrono::milliseconds(300));
    EXPECT_FALSE(Read(store, kClipboardUnicodeText));
    // The owner ignores the question for its targets too, so the store can't learn of any format.
    EXPECT_FALSE(store.HasFormat(kClipboardUnicodeText));
}

TEST_F(X11ClipboardStoreTest, ForeignOffersAreCheckedAsOutsideInput)
{
    struct Offer
    {
        const char* target;
        std::string bytes;
        ClipboardFormat format;
        bool accepted;
    };
    // The refused texts are a lone Latin-1 byte and an encoded surrogate; the refused lists name a
    // web address and a file on another host.
    const Offer offers[] = {
        {"UTF8_STRING", "caf\xC3\xA9", kClipboardUnicodeText, true},
        {"UTF8_STRING", "caf\xE9", kClipboardUnicodeText, false},
        {"UTF8_STRING", "\xED\xA0\x80", kClipboardUnicodeText, false},
        {"text/uri-list", "file:///data/a%20b.wav\r\n", kClipboardFileList, true},
        {"text/uri-list", "http://example.com/a.wav\r\n", kClipboardFileList, false},
        {"text/uri-list", "file://elsewhere/a.wav\r\n", kClipboardFileList, false},
    };
    for (const Offer& offer : offers)
    {
        Testing::RawSelectionOwner owner(HalvaneTests::CXvfbEnvironment::Display(), offer.target, offer.bytes);
        ASSERT_TRUE(owner.Owned());
        IClipboardStore& store = m_first->Clipboard();
        ASSERT_TRUE(store.Open());
        // The format is listed even when its bytes will be refused: the owner announces only
        // target names, and the contents are checked when they are fetched.
        EXPECT_EQ(store.NextFormat(kClipboardNoFormat), offer.format) << offer.bytes;
        EXPECT_EQ(store.GetData(offer.format) != nullptr, offer.accepted) << offer.bytes;
        store.Close();
    }
}

TEST_F(X11ClipboardStoreTest, SelectionIsServedWhileAnotherThreadHoldsTheClipboardOpen)
{
    IClipboardStore& first = m_first->Clipboard();
    ASSERT_TRUE(Store(first, kClipboardUnicodeText, ClipboardText(u"held")));
    HalvaneTests::CSignal opened;
    HalvaneTests::CSignal done;
    // Keeps the store open until the other program has finished reading. If answering a request
    // needed the store to be closed, that read would wait in vain and return null, because `done`
    // is set only after it.
    std::thread holder([&] {
        ASSERT_TRUE(first.Open());
        opened.Set();
        done.Wait();
        first.Close();
    });
    opened.Wait();
    const auto read = Read(m_second->Clipboard(), kClipboardUnicodeText);
    // The holder is released and joined before the assertions: a fatal one leaves the function,
    // and destroying a thread that is still joinable ends the program.
    done.Set();
    holder.join();
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, ClipboardText(u"held"));
}

} // namespace
} // namespace Platform::Windowing::X11
