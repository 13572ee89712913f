/*
 * Runs CClipboard on an in-memory store and checks what it promises about opening, names and
 * lifetimes. An operation opens the store, with up to ten attempts, does its work and closes it
 * again. The iterator from GetFormats is the exception and keeps the store open until it is
 * destroyed, while a buffer from GetData holds no open. Names are turned into numeric formats and
 * back by FormatIdFromName and FormatNameFromId, which are also tested alone. The last test uses
 * the process-wide instance and its shared store instead.
 */
#include "Orvex/System/CClipboard.h"

#include "Orvex/Core/IConstBuffer.h"
#include "Orvex/System/ClipboardFormats.h"
#include "Platform/Windowing/HeadlessClipboardStore.h"
#include "Platform/Windowing/IClipboardStore.h"
#include "Platform/Windowing/WindowSystem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

using Orvex::Containers::IConstValueIterator;
using Orvex::Core::IConstBuffer;
using Orvex::System::CClipboard;
using Orvex::System::IClipboard;
using Platform::Windowing::ClipboardBlock;
using Platform::Windowing::ClipboardFormat;
using Platform::Windowing::HeadlessClipboardStore;
using Platform::Windowing::IClipboardStore;

// These two names stand for the predefined formats 13 and 15 and are never registered, unlike
// names that a program makes up.
constexpr const char* kTextName = "Orvex::Win32::CF_UNICODETEXT";
constexpr const char* kFilesName = "Orvex::Win32::CF_HDROP";

// A store whose first opens fail, as when another program holds the
// clipboard; it counts every attempt.
class FlakyStore : public IClipboardStore
{
public:
    explicit FlakyStore(int failingOpens = 0) : m_failingOpens(failingOpens) {}

    bool Open() override
    {
        // Counts before deciding, so refused attempts are included. A refused one never reaches
        // the inner store, so there is nothing to close after it.
        ++m_attempts;
        if (m_failingOpens > 0)
        {
            --m_failingOpens;
            return false;
        }
        return m_store.Open();
    }
    bool Close() override { return m_store.Close(); }
    bool Empty() override { return m_store.Empty(); }
    bool SetData(ClipboardFormat format, const void* data, std::size_t size) override
    {
        return m_store.SetData(format, data, size);
    }
    std::shared_ptr<const ClipboardBlock> GetData(ClipboardFormat format) const override
    {
        return m_store.GetData(format);
    }
    ClipboardFormat NextFormat(ClipboardFormat format) const override { return m_store.NextFormat(format); }
    bool HasFormat(ClipboardFormat format) const override { return m_store.HasFormat(format); }
    std::uint32_t SequenceNumber() const override { return m_store.SequenceNumber(); }
    ClipboardFormat RegisterFormat(const std::string& name) override { return m_store.RegisterFormat(name); }
    bool FormatName(ClipboardFormat format, std::string& name) const override
    {
        return m_store.FormatName(format, name);
    }

    int Attempts() const { return m_attempts; }
    // Also restarts the count, so Attempts() covers only what follows. A count of 0 lets opens
    // through again.
    void FailNextOpens(int count)
    {
        m_failingOpens = count;
        m_attempts = 0;
    }
    HeadlessClipboardStore& Inner() { return m_store; }

private:
    HeadlessClipboardStore m_store;
    int m_failingOpens;
    int m_attempts = 0;
};

// Passes the size without a final NUL. Zero bytes inside the text are kept, because the length
// comes from size().
bool SetText(IClipboard& clipboard, const char* formatName, const std::string& text)
{
    return clipboard.SetData(text.data(), static_cast<std::int32_t>(text.size()), formatName);
}

std::string ReadText(IClipboard& clipboard, const char* formatName)
{
    const std::unique_ptr<IConstBuffer> buffer(clipboard.GetData(formatName));
    if (buffer == nullptr)
    {
        return "<none>";
    }
    const auto* bytes = static_cast<const char*>(buffer->GetData());
    // The size decides the length, since a block need not end in NUL. Null data is answered
    // separately, because a std::string must not be built from a null pointer.
    return bytes != nullptr ? std::string(bytes, buffer->GetSize()) : std::string();
}

// A null iterator, as returned when the store cannot be opened, gives an empty list just like an
// empty clipboard. The names are copied out, and the store stays open until the iterator goes at
// the end of the function.
std::vector<std::string> FormatNames(IClipboard& clipboard)
{
    std::vector<std::string> names;
    const std::unique_ptr<IConstValueIterator<const char*>> formats(clipboard.GetFormats());
    if (formats != nullptr)
    {
        for (formats->First(); !formats->IsDone(); formats->Next())
        {
            names.emplace_back(formats->GetValue());
        }
    }
    return names;
}

// Whether a thread other than the caller can open the store right now.
bool OthersCanOpen(IClipboardStore& store)
{
    // A second thread is needed because the opens of one thread nest: the caller could open again
    // even while it holds the store itself. A successful open is closed at once, and join() makes
    // sure the result is written before it is read.
    bool opened = false;
    std::thread([&] {
        opened = store.Open();
        if (opened)
        {
            store.Close();
        }
    }).join();
    return opened;
}

TEST(CClipboard, StoresAndReadsBlocksUnderNames)
{
    HeadlessClipboardStore store;
    CClipboard clipboard(store);
    const std::uint32_t start = clipboard.GetSequenceNumber();
    ASSERT_TRUE(SetText(clipboard, "Halvane Preset", "preset bytes"));
    // The explicit length 6 keeps the zero bytes, at which the plain constructor would stop. They
    // spell "hi" as UTF-16 with its terminator, low byte first.
    ASSERT_TRUE(SetText(clipboard, kTextName, std::string("h\0i\0\0\0", 6)));
    EXPECT_GT(clipboard.GetSequenceNumber(), start);

    EXPECT_TRUE(clipboard.HasFormat("Halvane Preset"));
    EXPECT_FALSE(clipboard.HasFormat("halvane preset")) << "names compare exactly";
    EXPECT_FALSE(clipboard.HasFormat(kFilesName));
    EXPECT_FALSE(clipboard.HasFormat(nullptr));
    EXPECT_EQ(ReadText(clipboard, "Halvane Preset"), "preset bytes");
    EXPECT_EQ(ReadText(clipboard, kTextName), std::string("h\0i\0\0\0", 6));
    EXPECT_EQ(ReadText(clipboard, "Never Stored"), "<none>");
    EXPECT_EQ(ReadText(clipboard, nullptr), "<none>");

    // SetData adds; Clear removes everything.
    EXPECT_EQ(FormatNames(clipboard), (std::vector<std::string>{"Halvane Preset", kTextName}));
    const std::uint32_t beforeClear = clipboard.GetSequenceNumber();
    ASSERT_TRUE(clipboard.Clear());
    EXPECT_GT(clipboard.GetSequenceNumber(), beforeClear);
    EXPECT_FALSE(clipboard.HasFormat("Halvane Preset"));
    EXPECT_TRUE(FormatNames(clipboard).empty());
    EXPECT_TRUE(OthersCanOpen(store)) << "every operation closed what it opened";
}

// Bad data or a bad size is found before the store is touched, so a useless call neither waits for
// the clipboard nor disturbs its content.
TEST(CClipboard, RefusesEmptyDataWithoutOpening)
{
    FlakyStore store;
    CClipboard clipboard(store);
    const char byte = 'x';
    struct Case
    {
        const void* data;
        std::int32_t size;
    };
    const Case cases[] = {{&byte, 0}, {&byte, -1}, {nullptr, 1}, {nullptr, 0}};
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testCase.size);
        EXPECT_FALSE(clipboard.SetData(testCase.data, testCase.size, "Halvane Preset"));
    }
    // Checked before the two calls with a bad name, so nothing is claimed about whether those open
    // the store.
    EXPECT_EQ(store.Attempts(), 0);
    EXPECT_FALSE(clipboard.SetData(&byte, 1, nullptr)) << "no format";
    EXPECT_FALSE(clipboard.SetData(&byte, 1, "")) << "an empty name cannot be registered";
    EXPECT_TRUE(FormatNames(clipboard).empty());
}

TEST(CClipboard, PredefinedNamesUseThePredefinedFormats)
{
    HeadlessClipboardStore store;
    CClipboard clipboard(store);
    // Writes through the store itself under the numeric formats, so CClipboard finds the blocks
    // only if it maps the two names to those same numbers.
    ASSERT_TRUE(store.Open());
    const char16_t text[] = u"hi";
    ASSERT_TRUE(store.SetData(Platform::Windowing::kClipboardUnicodeText, text, sizeof(text)));
    // Four bytes are stored: the literal's own final NUL would be a fifth and is left out.
    ASSERT_TRUE(store.SetData(Platform::Windowing::kClipboardFileList, "/a\0\0", 4));
    ASSERT_TRUE(store.Close());

    EXPECT_TRUE(clipboard.HasFormat(kTextName));
    EXPECT_TRUE(clipboard.HasFormat(kFilesName));
    EXPECT_EQ(ReadText(clipboard, kFilesName), std::string("/a\0\0", 4));
    EXPECT_EQ(FormatNames(clipboard), (std::vector<std::string>{kTextName, kFilesName}));
    // Neither name went through registration: the first registered id is still free.
    EXPECT_EQ(store.RegisterFormat("first"), Platform::Windowing::kFirstRegisteredClipboardFormat);
}

TEST(CClipboard, OpensWithTenAttempts)
{
    struct Case
    {
        int failingOpens;
        bool succeeds;
        int attempts;
    };
    // Nine failures still succeed on the tenth attempt, while ten use them all up. The case of 50
    // shows that the count stops at ten instead of going on until the store gives way.
    const Case cases[] = {{0, true, 1}, {1, true, 2}, {9, true, 10}, {10, false, 10}, {50, false, 10}};
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testCase.failingOpens);
        FlakyStore store(testCase.failingOpens);
        CClipboard clipboard(store);
        EXPECT_EQ(clipboard.Clear(), testCase.succeeds);
        EXPECT_EQ(store.Attempts(), testCase.attempts);
    }
}

TEST(CClipboard, EveryOperationFailsWhenTheClipboardCannotBeOpened)
{
    FlakyStore store;
    CClipboard clipboard(store);
    ASSERT_TRUE(SetText(clipboard, "Halvane Preset", "kept"));
    const std::uint32_t sequence = clipboard.GetSequenceNumber();

    // Far more than the 50 attempts the five calls below can make, so none of them gets through.
    store.FailNextOpens(1000);
    EXPECT_FALSE(clipboard.Clear());
    EXPECT_FALSE(SetText(clipboard, "Halvane Preset", "lost"));
    EXPECT_FALSE(clipboard.HasFormat("Halvane Preset"));
    EXPECT_EQ(clipboard.GetData("Halvane Preset"), nullptr);
    EXPECT_EQ(clipboard.GetFormats(), nullptr);
    // Five operations with ten attempts each make 50. Reading the sequence number is not among
    // them, as it works while the store cannot be opened.
    EXPECT_EQ(store.Attempts(), 5 * CClipboard::kOpenAttempts);
    EXPECT_EQ(clipboard.GetSequenceNumber(), sequence) << "needs no open";

    store.FailNextOpens(0);
    EXPECT_EQ(ReadText(clipboard, "Halvane Preset"), "kept") << "nothing changed meanwhile";
}

TEST(CClipboard, GivesUpWhileAnotherThreadHoldsTheClipboard)
{
    HeadlessClipboardStore store;
    CClipboard clipboard(store);
    std::atomic<bool> held{false};
    std::atomic<bool> release{false};
    // The holder must be a separate thread, since opens by the test's own thread would nest and
    // succeed.
    std::thread holder([&] {
        store.Open();
        held = true;
        while (!release)
        {
            std::this_thread::yield();
        }
        store.Close();
    });
    // Waits until the store is really held; otherwise SetText could get in first and succeed.
    while (!held)
    {
        std::this_thread::yield();
    }
    // Must return by itself: release is set only afterwards, so an operation that waited for the
    // holder would hang the test.
    EXPECT_FALSE(SetText(clipboard, "Halvane Preset", "blocked"));
    release = true;
    holder.join();
    EXPECT_TRUE(SetText(clipboard, "Halvane Preset", "free"));
}

TEST(CClipboard, IteratorWalksNamesAndHoldsTheClipboardOpen)
{
    HeadlessClipboardStore store;
    CClipboard clipboard(store);
    // Stored in this order on purpose: the walk must give the names as they were stored, not
    // sorted.
    ASSERT_TRUE(SetText(clipboard, "Second", "2"));
    ASSERT_TRUE(SetText(clipboard, "First", "1"));
    ASSERT_TRUE(store.Open());
    // Format 1 has no name, yet it still takes a step in the walk and reads as "". An empty name
    // therefore does not mean the end; only IsDone() tells that.
    ASSERT_TRUE(store.SetData(1, "plain", 5)) << "a predefined format without a name of ours";
    ASSERT_TRUE(store.Close());

    std::unique_ptr<IConstValueIterator<const char*>> formats(clipboard.GetFormats());
    ASSERT_NE(formats, nullptr);
    EXPECT_TRUE(formats->IsDone()) << "done until First";
    EXPECT_FALSE(OthersCanOpen(store));

    formats->First();
    ASSERT_FALSE(formats->IsDone());
    EXPECT_STREQ(formats->GetValue(), "Second");
    // Operations nest inside the iterator's open and leave it open.
    EXPECT_EQ(ReadText(clipboard, formats->GetValue()), "2");
    EXPECT_FALSE(OthersCanOpen(store));
    formats->Next();
    EXPECT_STREQ(formats->GetValue(), "First");
    formats->Next();
    ASSERT_FALSE(formats->IsDone());
    EXPECT_STREQ(formats->GetValue(), "");
    formats->Next();
    EXPECT_TRUE(formats->IsDone());
    formats->Next();
    EXPECT_TRUE(formats->IsDone()) << "stays done instead of starting over";

    formats->First();
    EXPECT_STREQ(formats->GetValue(), "Second");
    // Ends the walk early but keeps the clipboard open; the reset below is what closes it.
    formats->SetDone();
    EXPECT_TRUE(formats->IsDone());
    EXPECT_STREQ(formats->GetValue(), "");

    formats.reset();
    EXPECT_TRUE(OthersCanOpen(store));
}

// Each iterator has an open of its own, so two opens need two closes, and destroying the first
// must not cut off the second.
TEST(CClipboard, TwoIteratorsCloseOnlyWhenBothAreGone)
{
    HeadlessClipboardStore store;
    CClipboard clipboard(store);
    std::unique_ptr<IConstValueIterator<const char*>> first(clipboard.GetFormats());
    std::unique_ptr<IConstValueIterator<const char*>> second(clipboard.GetFormats());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    first.reset();
    EXPECT_FALSE(OthersCanOpen(store));
    second.reset();
    EXPECT_TRUE(OthersCanOpen(store));
}

TEST(CClipboard, BufferCoversTheWholeBlockAndOutlivesTheContent)
{
    HeadlessClipboardStore store;
    CClipboard clipboard(store);
    // No final NUL: readers must go by the size.
    const std::string text = "no terminator";
    ASSERT_TRUE(SetText(clipboard, "Halvane Text", text));
    const std::unique_ptr<IConstBuffer> buffer(clipboard.GetData("Halvane Text"));
    ASSERT_NE(buffer, nullptr);
    // Clears and then refills the same format while the buffer is held, so the buffer must keep
    // the old block alive instead of looking it up again.
    ASSERT_TRUE(clipboard.Clear());
    ASSERT_TRUE(SetText(clipboard, "Halvane Text", "replaced"));
    EXPECT_EQ(buffer->GetSize(), text.size());
    ASSERT_NE(buffer->GetData(), nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(buffer->GetData()), buffer->GetSize()), text);
    EXPECT_TRUE(OthersCanOpen(store)) << "a buffer holds no open";
}

// The stray byte 0xFF is not valid UTF-8 and becomes EF BF BD, the replacement character. Both
// spellings thus lead to one registered format, which the list shows once and in its converted
// form.
TEST(CClipboard, IllFormedNamesAreRegisteredInTheirWellFormedForm)
{
    HeadlessClipboardStore store;
    CClipboard clipboard(store);
    ASSERT_TRUE(SetText(clipboard,
                        "Bad\xFF"
                        "Name",
                        "x"));
    EXPECT_TRUE(clipboard.HasFormat("Bad\xFF"
                                    "Name"));
    EXPECT_TRUE(clipboard.HasFormat("Bad\xEF\xBF\xBD"
                                    "Name"))
        << "the same name once converted";
    EXPECT_EQ(FormatNames(clipboard), (std::vector<std::string>{"Bad\xEF\xBF\xBD"
                                                                "Name"}));
}

TEST(ClipboardFormats, NamesOfFormats)
{
    HeadlessClipboardStore store;
    using Orvex::System::FormatIdFromName;
    using Orvex::System::FormatNameFromId;
    // 0 means no format, so a caller must check for it before using the result.
    EXPECT_EQ(FormatIdFromName(store, nullptr), 0u);
    EXPECT_EQ(FormatIdFromName(store, kTextName), 13u);
    EXPECT_EQ(FormatIdFromName(store, kFilesName), 15u);
    const std::uint32_t custom = FormatIdFromName(store, "Custom");
    EXPECT_EQ(custom, 0xC000u);
    EXPECT_EQ(FormatIdFromName(store, "Custom"), custom);

    // "é" is two bytes: a cut never splits it.
    const std::string longName = std::string(254, 'a') + "\xC3\xA9" + "tail";
    const std::uint32_t longFormat = FormatIdFromName(store, longName.c_str());
    ASSERT_NE(longFormat, 0u);

    struct Case
    {
        std::uint32_t format;
        std::int32_t size;
        std::string expected;
    };
    // A size counts the terminator, so 9 leaves room for the eight characters "Orvex::W" and 1 for
    // none. For the long name, 256 leaves 255 bytes and the cut would fall inside the two-byte
    // letter, so it moves back to 254; 258 leaves 257, which takes the letter and one "t". Formats
    // without a name give an empty text.
    const std::vector<Case> cases = {
        {13, 256, kTextName},
        {15, 256, kFilesName},
        {13, 9, "Orvex::W"},
        {custom, 256, "Custom"},
        {custom, 4, "Cus"},
        {custom, 1, ""},
        {longFormat, 256, std::string(254, 'a')},
        {longFormat, 258, std::string(254, 'a') + "\xC3\xA9" + "t"},
        {custom + 5, 256, ""},
        {1, 256, ""},
        {0, 256, ""},
    };
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testCase.format);
        SCOPED_TRACE(testCase.size);
        // Filled with '#', so the text compared below ends correctly only if the function wrote a
        // terminator.
        std::vector<char> buffer(static_cast<std::size_t>(testCase.size), '#');
        const std::int32_t length = FormatNameFromId(store, testCase.format, buffer.data(), testCase.size);
        EXPECT_EQ(length, static_cast<std::int32_t>(testCase.expected.size()));
        EXPECT_EQ(std::string(buffer.data()), testCase.expected);
    }
    char untouched = '#';
    // With size 0 there is no room even for the terminator, so the byte stays as it was.
    EXPECT_EQ(FormatNameFromId(store, 13, &untouched, 0), 0);
    EXPECT_EQ(untouched, '#');
    EXPECT_EQ(FormatNameFromId(store, 13, nullptr, 256), 0);
}

TEST(CClipboard, InstanceIsTheSystemClipboard)
{
    IClipboard& clipboard = CClipboard::GetInstance();
    EXPECT_EQ(&clipboard, &CClipboard::GetInstance());
    // The same store reached by another way; the checks below compare the two views of it.
    IClipboardStore& store = Platform::Windowing::WindowSystem::Instance().Clipboard();

    ASSERT_TRUE(clipboard.Clear());
    ASSERT_TRUE(SetText(clipboard, "Halvane System Clipboard Test", "system"));
    EXPECT_TRUE(store.HasFormat(store.RegisterFormat("Halvane System Clipboard Test")));
    EXPECT_EQ(clipboard.GetSequenceNumber(), store.SequenceNumber());
    // The overload without a store argument must use the system store, or the two ids could
    // differ.
    EXPECT_EQ(Orvex::System::FormatIdFromName("Halvane System Clipboard Test"),
              store.RegisterFormat("Halvane System Clipboard Test"));
    char name[Orvex::System::kClipboardFormatNameSize];
    Orvex::System::FormatNameFromId(store.RegisterFormat("Halvane System Clipboard Test"), name, sizeof(name));
    EXPECT_STREQ(name, "Halvane System Clipboard Test");
    EXPECT_TRUE(OthersCanOpen(store));
    // The instance lives on after this test, so the content is removed for whatever uses it next.
    ASSERT_TRUE(clipboard.Clear());
}

} // namespace
