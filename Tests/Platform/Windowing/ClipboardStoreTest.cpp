/*
 * Checks the in-process clipboard store: which thread may use it, what it keeps, how it numbers
 * formats and when its sequence number grows. Reading or changing the contents needs the store
 * open on the calling thread, so the tests open, act and close, while helper threads play the
 * competing user. Most tests build their own HeadlessClipboardStore and so start with no formats
 * and no contents. The first one uses the window system's shared store and has to empty it again.
 */
#include "Platform/Windowing/HeadlessClipboardStore.h"
#include "Platform/Windowing/WindowSystem.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace Platform::Windowing::Testing
{
namespace
{

std::vector<std::uint8_t> Bytes(const char* text)
{
    // The terminating null is left out, as in SetText, so a stored text compares equal to Bytes of
    // the same literal.
    return std::vector<std::uint8_t>(text, text + std::strlen(text));
}

bool SetText(IClipboardStore& store, ClipboardFormat format, const char* text)
{
    return store.SetData(format, text, std::strlen(text));
}

// Walks the formats with kClipboardNoFormat as both the start value and the end mark. The calling
// thread must hold the store open, or NextFormat ends the walk at once and the list comes back
// empty.
std::vector<ClipboardFormat> StoredFormats(const IClipboardStore& store)
{
    std::vector<ClipboardFormat> formats;
    for (ClipboardFormat format = store.NextFormat(kClipboardNoFormat); format != kClipboardNoFormat;
         format = store.NextFormat(format))
    {
        formats.push_back(format);
    }
    return formats;
}

// Runs the action on a thread of its own and returns its answer.
bool OnOtherThread(const std::function<bool()>& action)
{
    bool result = false;
    std::thread thread([&] { result = action(); });
    // The join orders the thread's write before the read below, so a plain bool is enough.
    thread.join();
    return result;
}

// Holds the store open from another thread until released.
class OtherHolder
{
public:
    // Returns only after the thread has tried to open the store, so Opened() already has its final
    // answer. The store must outlive this object, since the thread uses it by reference.
    explicit OtherHolder(IClipboardStore& store)
        : m_thread([this, &store] {
              // m_opened is written before m_ready, because the constructor stops waiting on
              // m_ready and callers read m_opened right after.
              m_opened = store.Open();
              m_ready = true;
              while (!m_release)
              {
                  std::this_thread::yield();
              }
              // The close has to come from the thread that opened, which is why this thread stays
              // alive until released. A failed open has nothing to close.
              if (m_opened)
              {
                  store.Close();
              }
          })
    {
        while (!m_ready)
        {
            std::this_thread::yield();
        }
    }

    ~OtherHolder()
    {
        // The release comes before the join, or the thread would spin forever and the join would
        // never return.
        m_release = true;
        m_thread.join();
    }

    bool Opened() const { return m_opened; }

private:
    std::atomic<bool> m_opened{false};
    std::atomic<bool> m_ready{false};
    std::atomic<bool> m_release{false};
    // Declared last, so the three flags are initialised before the thread starts to use them.
    std::thread m_thread;
};

// Without a back end the window system keeps the process's own clipboard.
TEST(ClipboardStore, WithoutABackEndThereIsOneProcessClipboard)
{
    ASSERT_EQ(WindowSystem::Instance().Backend(), nullptr);
    IClipboardStore& first = WindowSystem::Instance().Clipboard();
    EXPECT_NE(dynamic_cast<HeadlessClipboardStore*>(&first), nullptr);
    EXPECT_EQ(&first, &WindowSystem::Instance().Clipboard());

    // What one thread stores, another reads.
    const ClipboardFormat format = first.RegisterFormat("Halvane.Test.SharedAcrossThreads");
    ASSERT_TRUE(first.Open());
    ASSERT_TRUE(first.Empty());
    ASSERT_TRUE(SetText(first, format, "shared"));
    ASSERT_TRUE(first.Close());
    // The other thread can open the store because the first one has closed it above.
    EXPECT_TRUE(OnOtherThread([&] {
        IClipboardStore& store = WindowSystem::Instance().Clipboard();
        if (!store.Open())
        {
            return false;
        }
        const auto block = store.GetData(format);
        const bool same = block != nullptr && *block == Bytes("shared");
        store.Close();
        return same;
    }));
    // This store outlives the test, so the text is removed before later tests in the process see
    // it.
    ASSERT_TRUE(first.Open());
    first.Empty();
    first.Close();
}

TEST(ClipboardStore, OpensNestOnOneThreadAndExcludeOthers)
{
    HeadlessClipboardStore store;
    EXPECT_FALSE(store.Close());
    ASSERT_TRUE(store.Open());
    ASSERT_TRUE(store.Open());
    EXPECT_FALSE(OnOtherThread([&] { return store.Open(); }));
    EXPECT_FALSE(OnOtherThread([&] { return store.Close(); }));
    // Two opens need two closes: the count goes from 2 to 1, which still shuts out other threads,
    // then to 0, and a third close fails.
    EXPECT_TRUE(store.Close());
    EXPECT_FALSE(OnOtherThread([&] { return store.Open(); })) << "one open of two is still held";
    EXPECT_TRUE(store.Close());
    EXPECT_FALSE(store.Close());
    EXPECT_TRUE(OnOtherThread([&] { return store.Open() && store.Close(); }));
}

TEST(ClipboardStore, HolderOnlyCallsFailForOtherThreads)
{
    HeadlessClipboardStore store;
    ASSERT_TRUE(store.Open());
    ASSERT_TRUE(SetText(store, kClipboardUnicodeText, "kept"));
    ASSERT_TRUE(store.Close());
    // Taken after the one real change, so the refused calls below must leave it exactly here.
    const std::uint32_t sequence = store.SequenceNumber();

    struct Call
    {
        const char* name;
        std::function<bool()> succeeds;
    };
    // Each call would succeed on an open store: the Unicode text is there to be read and
    // enumerated, so a failure can only come from not holding the store. SetData uses a format not
    // stored yet, so that HasFormat can show below that nothing slipped in.
    const std::vector<Call> calls = {
        {"Empty", [&] { return store.Empty(); }},
        {"SetData", [&] { return SetText(store, kClipboardFileList, "x"); }},
        {"GetData", [&] { return store.GetData(kClipboardUnicodeText) != nullptr; }},
        {"NextFormat", [&] { return store.NextFormat(kClipboardNoFormat) != kClipboardNoFormat; }},
    };
    for (const Call& call : calls)
    {
        SCOPED_TRACE(call.name);
        EXPECT_FALSE(call.succeeds()) << "clipboard not open";
        // The holder is destroyed at the end of each round, which closes the store again for the
        // next round's "not open" check.
        OtherHolder holder(store);
        ASSERT_TRUE(holder.Opened());
        EXPECT_FALSE(call.succeeds()) << "clipboard held by another thread";
    }
    EXPECT_EQ(store.SequenceNumber(), sequence);

    // The calls that need no open answer for anyone.
    OtherHolder holder(store);
    EXPECT_TRUE(store.HasFormat(kClipboardUnicodeText));
    EXPECT_FALSE(store.HasFormat(kClipboardFileList));
    EXPECT_NE(store.RegisterFormat("Halvane.Test.WhileHeld"), kClipboardNoFormat);
}

TEST(ClipboardStore, StoresCopiesAndEnumeratesInTheOrderSet)
{
    HeadlessClipboardStore store;
    const ClipboardFormat custom = store.RegisterFormat("Halvane.Test.Custom");
    ASSERT_TRUE(store.Open());
    EXPECT_EQ(store.NextFormat(kClipboardNoFormat), kClipboardNoFormat) << "empty at start";

    char source[] = "first";
    ASSERT_TRUE(store.SetData(custom, source, std::strlen(source)));
    // The caller's buffer changes after the store took the data; a store that kept the pointer
    // would now read "First".
    source[0] = 'F';
    ASSERT_TRUE(SetText(store, kClipboardFileList, "files"));
    ASSERT_TRUE(SetText(store, kClipboardUnicodeText, "text"));
    EXPECT_EQ(StoredFormats(store), (std::vector<ClipboardFormat>{custom, kClipboardFileList, kClipboardUnicodeText}));

    const auto block = store.GetData(custom);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(*block, Bytes("first")) << "the store keeps its own copy";

    // Replacing keeps the format's place; the old block stays alive for its reader.
    ASSERT_TRUE(SetText(store, custom, "second"));
    EXPECT_EQ(StoredFormats(store), (std::vector<ClipboardFormat>{custom, kClipboardFileList, kClipboardUnicodeText}));
    EXPECT_EQ(*store.GetData(custom), Bytes("second"));
    EXPECT_EQ(*block, Bytes("first"));

    // A format that is not stored ends the walk; it does not start it over from the first format.
    EXPECT_EQ(store.NextFormat(0x1234), kClipboardNoFormat) << "not stored";
    EXPECT_EQ(store.GetData(0x1234), nullptr);
    EXPECT_EQ(store.GetData(kClipboardNoFormat), nullptr);

    // Fetched before Empty and compared after it, to show that the reader's block does not depend
    // on the store's entry.
    const auto text = store.GetData(kClipboardUnicodeText);
    ASSERT_TRUE(store.Empty());
    EXPECT_TRUE(StoredFormats(store).empty());
    EXPECT_FALSE(store.HasFormat(kClipboardUnicodeText));
    EXPECT_EQ(store.GetData(kClipboardUnicodeText), nullptr);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(*text, Bytes("text")) << "a block read before Empty outlives it";
    EXPECT_TRUE(store.Close());
}

TEST(ClipboardStore, RefusesInvalidBlocks)
{
    HeadlessClipboardStore store;
    const ClipboardFormat registered = store.RegisterFormat("Halvane.Test.Registered");
    ASSERT_TRUE(store.Open());
    const std::uint32_t sequence = store.SequenceNumber();

    struct Case
    {
        const char* label;
        ClipboardFormat format;
        const void* data;
        std::size_t size;
        bool stored;
    };
    const char byte = 'x';
    // Only one name is registered, so registered + 1 is a free id. Null data is allowed just with
    // size 0. The store is not emptied between cases, so the refused Unicode text case must stand
    // before the one that stores that format, or HasFormat would find the earlier block.
    const std::vector<Case> cases = {
        {"no format", kClipboardNoFormat, &byte, 1, false},
        {"null data with a size", kClipboardUnicodeText, nullptr, 4, false},
        {"unregistered id of the registered range", registered + 1, &byte, 1, false},
        {"last id of the range, unregistered", kLastRegisteredClipboardFormat, &byte, 1, false},
        {"registered id", registered, &byte, 1, true},
        {"predefined id", kClipboardFileList, &byte, 1, true},
        {"empty block", kClipboardUnicodeText, nullptr, 0, true},
    };
    std::uint32_t expectedSequence = sequence;
    for (const Case& testCase : cases)
    {
        SCOPED_TRACE(testCase.label);
        EXPECT_EQ(store.SetData(testCase.format, testCase.data, testCase.size), testCase.stored);
        EXPECT_EQ(store.HasFormat(testCase.format), testCase.stored);
        // A stored block adds one and a refused one adds nothing, so the three stored cases end at
        // sequence + 3.
        expectedSequence += testCase.stored ? 1 : 0;
        EXPECT_EQ(store.SequenceNumber(), expectedSequence);
    }
    // An empty block is still a block: GetData returns one of size 0, while null means the format
    // is absent.
    const auto empty = store.GetData(kClipboardUnicodeText);
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->empty());
    store.Close();
}

TEST(ClipboardStore, SequenceNumberGrowsOnEveryChangeOnly)
{
    HeadlessClipboardStore store;
    const std::uint32_t start = store.SequenceNumber();
    ASSERT_TRUE(store.Open());
    EXPECT_EQ(store.SequenceNumber(), start) << "opening is no change";
    ASSERT_TRUE(store.Empty());
    EXPECT_EQ(store.SequenceNumber(), start + 1);
    ASSERT_TRUE(store.Empty());
    EXPECT_EQ(store.SequenceNumber(), start + 2) << "emptying an empty clipboard still counts";
    ASSERT_TRUE(SetText(store, kClipboardUnicodeText, "a"));
    ASSERT_TRUE(SetText(store, kClipboardUnicodeText, "a"));
    // Two Empty calls and two SetData calls make four changes, whether or not the contents differ
    // afterwards.
    EXPECT_EQ(store.SequenceNumber(), start + 4) << "storing the same bytes again counts";
    store.GetData(kClipboardUnicodeText);
    store.NextFormat(kClipboardNoFormat);
    store.HasFormat(kClipboardUnicodeText);
    store.RegisterFormat("Halvane.Test.NotAChange");
    ASSERT_TRUE(store.Close());
    EXPECT_EQ(store.SequenceNumber(), start + 4) << "reads, registrations and closing are no change";
}

TEST(ClipboardStore, RegistersNamesExactlyFromTheFirstRegisteredId)
{
    HeadlessClipboardStore store;
    const ClipboardFormat alpha = store.RegisterFormat("Alpha");
    const ClipboardFormat beta = store.RegisterFormat("Beta");
    EXPECT_EQ(alpha, kFirstRegisteredClipboardFormat);
    EXPECT_EQ(beta, kFirstRegisteredClipboardFormat + 1);
    EXPECT_EQ(store.RegisterFormat("Alpha"), alpha);

    // Letter case makes another name, so a name always reads back as registered.
    const ClipboardFormat upper = store.RegisterFormat("ALPHA");
    EXPECT_NE(upper, alpha);
    std::string name;
    EXPECT_TRUE(store.FormatName(upper, name));
    EXPECT_EQ(name, "ALPHA");
    EXPECT_TRUE(store.FormatName(alpha, name));
    EXPECT_EQ(name, "Alpha");

    EXPECT_EQ(store.RegisterFormat(""), kClipboardNoFormat);
    // The explicit length 6 keeps the embedded null and the letters after it. Without it the
    // string would end at "Al", which is a valid name.
    EXPECT_EQ(store.RegisterFormat(std::string("Al\0pha", 6)), kClipboardNoFormat);

    // Alpha, Beta and ALPHA take the first three ids, so upper + 1 is the first one without a
    // name. The rest are predefined ids, unregistered ids and values at or beyond the edges of the
    // registered range.
    const ClipboardFormat unnamed[] = {
        kClipboardNoFormat, kClipboardUnicodeText,          kClipboardFileList, kFirstRegisteredClipboardFormat - 1,
        upper + 1,          kLastRegisteredClipboardFormat, 0x7FFFFFFF};
    for (const ClipboardFormat format : unnamed)
    {
        SCOPED_TRACE(format);
        // Filled beforehand, so the check below shows that a failed lookup clears the output and
        // does not merely leave it alone.
        name = "stale";
        EXPECT_FALSE(store.FormatName(format, name));
        EXPECT_EQ(name, "");
    }
}

TEST(ClipboardStore, RegistrationStopsWhenTheRangeIsUsedUp)
{
    HeadlessClipboardStore store;
    // Both ends of the range are usable, hence the + 1: ids 10 to 12 would hold 12 - 10 + 1 = 3
    // names.
    const std::size_t capacity = kLastRegisteredClipboardFormat - kFirstRegisteredClipboardFormat + 1;
    ClipboardFormat last = kClipboardNoFormat;
    for (std::size_t index = 0; index < capacity; ++index)
    {
        last = store.RegisterFormat("Format" + std::to_string(index));
    }
    EXPECT_EQ(last, kLastRegisteredClipboardFormat);
    EXPECT_EQ(store.RegisterFormat("OneTooMany"), kClipboardNoFormat);
    EXPECT_EQ(store.RegisterFormat("Format0"), kFirstRegisteredClipboardFormat) << "known names still resolve";
}

TEST(ClipboardStore, ThreadsTakingTurnsSeeTheirOwnWritesWhole)
{
    HeadlessClipboardStore store;
    constexpr int kThreads = 4;
    constexpr int kRounds = 200;
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&, t] {
            // Threads 0 and 2 share one name and threads 1 and 3 the other, so registering the
            // same name from two threads at once must still give one id.
            const std::string name = "Halvane.Test.Thread" + std::to_string(t % 2);
            const ClipboardFormat format = store.RegisterFormat(name);
            for (int round = 0; round < kRounds; ++round)
            {
                // Open fails at once when another thread holds the store, so each thread retries
                // until its turn comes.
                while (!store.Open())
                {
                    std::this_thread::yield();
                }
                const std::string text = std::to_string(t) + ":" + std::to_string(round);
                // Empty comes first because the previous holder may have left the other format
                // behind. The order of the checks matters too: GetData's result is dereferenced
                // only once the format is known to be stored.
                const bool ok = store.Empty() && SetText(store, format, text.c_str()) &&
                                StoredFormats(store) == std::vector<ClipboardFormat>{format} &&
                                *store.GetData(format) == Bytes(text.c_str());
                failures += ok ? 0 : 1;
                store.Close();
            }
        });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    EXPECT_EQ(failures.load(), 0);
    // Each round makes two changes, one Empty and one SetData: 2 * 4 * 200 = 1600 from a new
    // store's zero. Failed opens add nothing.
    EXPECT_EQ(store.SequenceNumber(), static_cast<std::uint32_t>(2 * kThreads * kRounds));
    std::string name;
    EXPECT_TRUE(store.FormatName(kFirstRegisteredClipboardFormat + 1, name));
    EXPECT_EQ(store.FormatName(kFirstRegisteredClipboardFormat + 2, name), false) << "two names, two ids";
}

} // namespace
} // namespace Platform::Windowing::Testing
