/*
 * Describes the contract of an owning, NUL-terminated byte string through its public methods. The
 * count includes the terminating NUL, so an empty text has either count 0, with or without storage
 * behind it, or count 1, a lone NUL; many tests tell these apart because callers see the same ""
 * from GetString. Others cover the hand-over of buffers, out-of-range positions, sizes near the
 * 32-bit limit, and sources that point into the string being changed. Number conversion and
 * formatting are checked under a decimal-comma locale, which DecimalCommaLocale sets for one test.
 */
#include "Orvex/Core/CCharString.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cstring>
#include <map>
#include <new>
#include <set>
#include <string>
#include <unordered_set>
#include <vector>

namespace
{

using Orvex::Core::CCharString;

// Switches LC_NUMERIC to a decimal-comma locale for the test's duration when
// one is installed, and restores the previous locale afterwards.
class DecimalCommaLocale
{
public:
    DecimalCommaLocale()
    {
        const char* current = std::setlocale(LC_NUMERIC, nullptr);
        // Copied into a string because a later setlocale call may overwrite the text that the
        // returned pointer refers to.
        m_previous = current != nullptr ? current : "C";
        // Locale names differ between systems, so several spellings are tried; a name counts only
        // if its decimal point really is a comma.
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8"})
        {
            if (std::setlocale(LC_NUMERIC, name) != nullptr && std::strcmp(std::localeconv()->decimal_point, ",") == 0)
            {
                m_active = true;
                return;
            }
        }
        // A candidate may have been set and then rejected for its decimal point, so the old locale
        // is put back here too.
        std::setlocale(LC_NUMERIC, m_previous.c_str());
    }
    ~DecimalCommaLocale() { std::setlocale(LC_NUMERIC, m_previous.c_str()); }
    // A copy would restore the locale a second time, possibly after other code had changed it.
    DecimalCommaLocale(const DecimalCommaLocale&) = delete;
    DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

    bool IsActive() const { return m_active; }

private:
    std::string m_previous;
    bool m_active = false;
};

TEST(CharString, NullAndDefaultAreTheEmptyTextWithoutStorage)
{
    const CCharString fromNull(nullptr);
    const CCharString byDefault;
    for (const CCharString* s : {&fromNull, &byDefault})
    {
        // GetData shows the missing storage as null, while GetString and GetAt still return a
        // readable empty text.
        EXPECT_EQ(s->GetData(), nullptr);
        EXPECT_EQ(s->GetCount(), 0);
        EXPECT_EQ(s->GetCapacity(), 0);
        EXPECT_EQ(s->GetLength(), 0);
        EXPECT_EQ(s->GetMaxLength(), 0);
        EXPECT_TRUE(s->IsEmpty());
        ASSERT_NE(s->GetString(), nullptr);
        EXPECT_STREQ(s->GetString(), "");
        EXPECT_STREQ(s->GetAt(0), "");
    }
}

TEST(CharString, CountIncludesTheTerminatingNul)
{
    const CCharString text("hello");
    EXPECT_EQ(text.GetLength(), 5);
    EXPECT_EQ(text.GetCount(), 6);
    EXPECT_EQ(text.GetData()[5], '\0');
    EXPECT_GE(text.GetMaxLength(), 5);
    EXPECT_FALSE(text.IsEmpty());
}

TEST(CharString, CopiesAreIndependent)
{
    CCharString original("original");
    const CCharString copy(original);
    // Changing the source after the copy shows that the two do not share a buffer.
    original = "changed";
    EXPECT_STREQ(copy.GetString(), "original");
    EXPECT_NE(copy.GetData(), original.GetData());

    CCharString assigned("x");
    assigned = copy;
    EXPECT_STREQ(assigned.GetString(), "original");
    const CCharString& self = assigned;
    // Assigning a string to itself must not release the buffer before it has been read.
    assigned = self;
    EXPECT_STREQ(assigned.GetString(), "original");

    CCharString moved(std::move(assigned));
    EXPECT_STREQ(moved.GetString(), "original");
}

TEST(CharString, AssignmentFromNullEmptiesButAssignOfAnEmptySourceKeepsOneByte)
{
    CCharString text("abc");
    // Assigning null drops the storage, whereas Assign from an empty string object leaves a lone
    // NUL, hence the counts 0 and 1.
    text = static_cast<const char*>(nullptr);
    EXPECT_EQ(text.GetCount(), 0);
    EXPECT_EQ(text.GetCapacity(), 0);

    text = "abc";
    text.Assign(CCharString());
    EXPECT_EQ(text.GetCount(), 1);
    EXPECT_STREQ(text.GetString(), "");

    text = "abc";
    text.Assign(static_cast<const char*>(nullptr));
    EXPECT_EQ(text.GetCount(), 0);
    EXPECT_EQ(text.GetCapacity(), 0);
}

TEST(CharString, AssignWithoutShrinkKeepsTheStorage)
{
    CCharString text("a rather long text for the buffer");
    const char* storage = text.GetData();
    // Without shrinking, a shorter text is written into the existing buffer, so the pointer stays
    // the same. With shrinking, the capacity for "tiny" must fall below 20, although the first
    // text needed 34 bytes.
    text.Assign("short", false);
    EXPECT_EQ(text.GetData(), storage);
    EXPECT_STREQ(text.GetString(), "short");
    text.Assign("tiny", true);
    EXPECT_STREQ(text.GetString(), "tiny");
    EXPECT_LT(text.GetCapacity(), 20);
}

TEST(CharString, AttachDetachAndDuplicateHandOverArrayNewBuffers)
{
    char* buffer = new char[6];
    std::memcpy(buffer, "hello", 6);
    CCharString text("old");
    // Attach takes ownership of a buffer that must come from new[], releases the old text and
    // measures the new one: five characters plus the NUL give 6.
    text.Attach(buffer);
    EXPECT_EQ(text.GetData(), buffer);
    EXPECT_EQ(text.GetCount(), 6);
    EXPECT_EQ(text.GetCapacity(), 6);

    // Duplicate hands out a separate new[] buffer that the caller deletes; the string keeps its
    // own.
    char* copy = text.Duplicate();
    EXPECT_NE(copy, buffer);
    EXPECT_STREQ(copy, "hello");
    delete[] copy;

    // After Detach the caller owns the buffer and the string is empty, so only the caller may
    // delete it.
    char* detached = text.Detach();
    EXPECT_EQ(detached, buffer);
    EXPECT_EQ(text.GetCount(), 0);
    EXPECT_EQ(text.GetCapacity(), 0);
    delete[] detached;

    // Even an empty string yields a real buffer holding "", so callers can delete[] the result
    // without a special case.
    char* empty = text.Duplicate();
    EXPECT_STREQ(empty, "");
    delete[] empty;

    char* adopted = new char[3];
    std::memcpy(adopted, "ok", 3);
    // With true the constructor adopts the buffer. With false it copies, which an array on the
    // stack requires because it must never reach delete[].
    const CCharString owner(adopted, true);
    EXPECT_EQ(owner.GetData(), adopted);
    char local[] = "copied";
    const CCharString notOwner(local, false);
    EXPECT_NE(notOwner.GetData(), local);
    EXPECT_STREQ(notOwner.GetString(), "copied");

    text.Attach(nullptr);
    EXPECT_EQ(text.GetCount(), 0);
}

TEST(CharString, ReattachingItsOwnBufferDoesNotFreeIt)
{
    CCharString text("abcdef");
    text.Truncate(3);
    // Attach has to notice that it already owns this buffer; freeing the old text first would
    // leave it measuring released memory. The count becomes 4, taken from the truncated text.
    text.Attach(text.GetData());
    EXPECT_STREQ(text.GetString(), "abc");
    EXPECT_EQ(text.GetCount(), 4);
}

TEST(CharString, GetAtOutsideTheTextGivesTheEmptyText)
{
    const CCharString text("abc");
    EXPECT_STREQ(text.GetAt(1), "bc");
    // Index 3 is the terminator itself; 4 and -1 lie outside the text and give the same empty
    // result instead of a stray pointer.
    EXPECT_STREQ(text.GetAt(3), "");
    EXPECT_STREQ(text.GetAt(4), "");
    EXPECT_STREQ(text.GetAt(-1), "");
}

TEST(CharString, FindsCharactersAndPatterns)
{
    const CCharString abc("abc");
    EXPECT_EQ(abc.Find('x', 0), -1);
    EXPECT_EQ(abc.Find('c', 0), 2);
    EXPECT_EQ(abc.Find('a', 1), -1);
    // Searching for NUL finds the terminator, at the index equal to the length.
    EXPECT_EQ(abc.Find('\0', 0), 3);
    // A negative start counts as 0, and a start beyond the end finds nothing.
    EXPECT_EQ(abc.Find('a', -7), 0);
    EXPECT_EQ(abc.Find("bc", 5), -1);
    EXPECT_EQ(abc.Find("bc", 0), 1);
    EXPECT_EQ(abc.Find("bc", 2), -1);
    EXPECT_EQ(abc.Find(static_cast<const char*>(nullptr), 0), -1);
    EXPECT_EQ(CCharString().Find("a", 0), -1);

    const CCharString abca("abca");
    // ReverseFind walks back from the given index; -1 or an index past the end means the last
    // character. From index 2 of "abca" the nearest 'a' is at 0.
    EXPECT_EQ(abca.ReverseFind('a', -1), 3);
    EXPECT_EQ(abca.ReverseFind('a', 2), 0);
    EXPECT_EQ(abca.ReverseFind('a', 99), 3);
    EXPECT_EQ(abca.ReverseFind('z', -1), -1);
    EXPECT_EQ(CCharString().ReverseFind('a'), -1);
}

TEST(CharString, CountsNonOverlappingOccurrences)
{
    // The search resumes behind each match, so "aaaa" holds "aa" at 0 and 2, not at 1. An empty
    // pattern counts as 0, since it would match without ever advancing.
    EXPECT_EQ(CCharString("aaaa").CountOccurrences("aa"), 2);
    EXPECT_EQ(CCharString("aaa").CountOccurrences("aa"), 1);
    EXPECT_EQ(CCharString("abcabc").CountOccurrences("bc"), 2);
    EXPECT_EQ(CCharString("abc").CountOccurrences(""), 0);
    EXPECT_EQ(CCharString("abc").CountOccurrences(nullptr), 0);
}

TEST(CharString, ConvertsNumbersAcceptingTrailingText)
{
    int integer = 0;
    // A leading number is enough, and the text after it is ignored; text that does not start with
    // a number fails.
    EXPECT_TRUE(CCharString("12abc").ToInt(&integer));
    EXPECT_EQ(integer, 12);
    EXPECT_FALSE(CCharString("abc").ToInt(&integer));
    EXPECT_TRUE(CCharString("ff").ToInt(&integer, 16));
    EXPECT_EQ(integer, 255);
    // Base 1 has no usable digits and is refused, as is a null destination.
    EXPECT_FALSE(CCharString("12").ToInt(&integer, 1));
    EXPECT_FALSE(CCharString("12").ToInt(nullptr));
    EXPECT_FALSE(CCharString().ToInt(&integer));

    double number = 0.0;
    EXPECT_TRUE(CCharString("2.5e1 dB").ToDouble(&number));
    EXPECT_EQ(number, 25.0);
    EXPECT_FALSE(CCharString("dB").ToDouble(&number));
    EXPECT_FALSE(CCharString("1").ToDouble(nullptr));
}

TEST(CharString, ToIntSaturatesInsteadOfWrapping)
{
    int integer = 0;
    // The value fits in 64 bits, so a wide parse succeeds and a plain cast to int would wrap;
    // clamping has to be a step of its own. The call still reports success.
    EXPECT_TRUE(CCharString("99999999999999").ToInt(&integer));
    EXPECT_EQ(integer, INT32_MAX);
    EXPECT_TRUE(CCharString("-99999999999999").ToInt(&integer));
    EXPECT_EQ(integer, INT32_MIN);
}

TEST(CharString, NumbersUseTheCLocaleWhateverTheProcessLocale)
{
    // Must be created before the conversions and live to the end of the test, because the numeric
    // locale applies to the whole process.
    const DecimalCommaLocale locale;
    if (!locale.IsActive())
        GTEST_SKIP() << "no decimal-comma locale installed";

    double number = 0.0;
    // A conversion that followed the locale would stop at the dot and yield 1; formatting would
    // print "3,50|0,25".
    EXPECT_TRUE(CCharString("1.25").ToDouble(&number));
    EXPECT_EQ(number, 1.25);

    CCharString text;
    ASSERT_TRUE(text.Format("%.2f|%g", 3.5, 0.25));
    EXPECT_STREQ(text.GetString(), "3.50|0.25");
}

TEST(CharString, AppendsStringsTextsAndRanges)
{
    CCharString text("ab");
    text.Append(CCharString("cd"));
    text.Append("ef");
    // Only the first two bytes are taken. The four calls after this one, with a negative count,
    // null or empty text, add nothing.
    text.Append("ghXYZ", 2);
    text.Append("ignored", -1);
    text.Append(static_cast<const char*>(nullptr));
    text.Append("");
    text.Append(nullptr, 3);
    EXPECT_STREQ(text.GetString(), "abcdefgh");
    EXPECT_EQ(text.GetLength(), 8);

    CCharString empty;
    empty.Append("x");
    EXPECT_STREQ(empty.GetString(), "x");
    EXPECT_EQ(empty.GetCount(), 2);
}

TEST(CharString, AppendingAfterAClearWithoutShrinkStartsFromTheEmptyText)
{
    CCharString text("stale content");
    text.Clear(false);
    EXPECT_EQ(text.GetCount(), 0);
    EXPECT_GT(text.GetCapacity(), 0);
    // The old bytes are still in the buffer, so appending must go by the count of 0 and not search
    // for a terminator, or "stale content" would come back.
    text.Append("new");
    EXPECT_STREQ(text.GetString(), "new");
    text.Clear(true);
    EXPECT_EQ(text.GetData(), nullptr);
}

TEST(CharString, AppendReportsAnOversizedResultWithoutOverflowing)
{
    CCharString text("hello");
    // 5 + INT32_MAX does not fit in 32 bits. In the next line the length just fits, at 5 +
    // (INT32_MAX - 5), but the NUL needs one more. The check must come before any copying, as "x"
    // has far fewer bytes than the count claims.
    EXPECT_THROW(text.Append("x", INT32_MAX), std::bad_array_new_length);
    EXPECT_THROW(text.Append("x", INT32_MAX - 5), std::bad_array_new_length);
    EXPECT_STREQ(text.GetString(), "hello");
    EXPECT_THROW(text.Reserve(INT32_MAX), std::bad_array_new_length);
    EXPECT_STREQ(text.GetString(), "hello");
}

TEST(CharString, InsertsAtValidPositionsOnly)
{
    struct Case
    {
        const char* text;
        const char* inserted;
        std::int32_t position;
        const char* expected;
    };
    // The position may equal the length, which appends; 6 in a text of 5, or -1, leaves the text
    // as it was. A null text or null insertion acts as empty.
    const Case cases[] = {
        {"hello", "XY", 5, "helloXY"}, {"hello", "XY", 6, "hello"},  {"hello", "XY", 0, "XYhello"},
        {"hello", "XY", 2, "heXYllo"}, {"hello", "XY", -1, "hello"}, {"hello", "", 2, "hello"},
        {"", "XY", 0, "XY"},           {nullptr, "XY", 0, "XY"},     {"hello", nullptr, 0, "hello"},
    };
    for (const Case& c : cases)
    {
        CCharString text(c.text);
        text.Insert(c.inserted, c.position);
        EXPECT_STREQ(text.GetString(), c.expected) << "position " << c.position;
        EXPECT_EQ(text.GetLength(), static_cast<std::int32_t>(std::strlen(c.expected)));
    }
}

TEST(CharString, InsertIntoAClearedBufferIsTerminated)
{
    CCharString text("stale bytes here");
    text.Clear(false);
    // Without a fresh terminator the leftovers would show through as "abale bytes here".
    text.Insert("ab", 0);
    EXPECT_STREQ(text.GetString(), "ab");
}

TEST(CharString, TakesSubStringsAndLeftParts)
{
    const CCharString hello("hello");
    struct Case
    {
        // Both ends are inclusive, and a last of -1 means up to the end of the source.
        std::int32_t first;
        std::int32_t last;
        const char* expected;
        // Separates results that look alike as text: 0 when nothing is held, 1 for a lone NUL.
        std::int32_t count;
    };
    // A first below 0 is raised to 0 and a last past the end is lowered to it. A first at or
    // beyond the length gives count 0, but a reversed range inside the text, 3 to 1, gives count
    // 1.
    const Case cases[] = {
        {1, 3, "ell", 4}, {1, -1, "ello", 5}, {0, 99, "hello", 6}, {5, -1, "", 0},
        {9, 2, "", 0},    {-3, 1, "he", 3},   {3, 1, "", 1},
    };
    for (const Case& c : cases)
    {
        CCharString sub("previous");
        sub.AssignSubString(hello, c.first, c.last);
        EXPECT_STREQ(sub.GetString(), c.expected) << c.first << ".." << c.last;
        EXPECT_EQ(sub.GetCount(), c.count) << c.first << ".." << c.last;
    }

    CCharString destination;
    hello.GetSubString(1, 2, destination);
    EXPECT_STREQ(destination.GetString(), "el");
    CCharString::GetSubString(hello, 2, -1, destination);
    EXPECT_STREQ(destination.GetString(), "llo");

    CCharString left;
    left.AssignLeft(hello, 10);
    EXPECT_STREQ(left.GetString(), "hello");
    EXPECT_EQ(left.GetLength(), 5);
    left.AssignLeft(hello, 2);
    EXPECT_STREQ(left.GetString(), "he");
    // Taking no characters releases the storage, unlike Truncate, which keeps the NUL.
    left.AssignLeft(hello, 0);
    EXPECT_EQ(left.GetCount(), 0);
    EXPECT_EQ(left.GetCapacity(), 0);
}

TEST(CharString, TruncatesOnlyWhenShorter)
{
    CCharString text("hello");
    text.Truncate(9);
    EXPECT_STREQ(text.GetString(), "hello");
    text.Truncate(2);
    EXPECT_STREQ(text.GetString(), "he");
    EXPECT_EQ(text.GetCount(), 3);
    // A negative length acts as 0; the count of 1 is the remaining terminator.
    text.Truncate(-4);
    EXPECT_STREQ(text.GetString(), "");
    EXPECT_EQ(text.GetCount(), 1);
}

TEST(CharString, ReserveMakesRoomWithoutChangingTheText)
{
    CCharString text("abc");
    text.Reserve(50);
    EXPECT_STREQ(text.GetString(), "abc");
    EXPECT_EQ(text.GetCount(), 4);
    EXPECT_GE(text.GetMaxLength(), 50);

    CCharString empty;
    empty.Reserve(10);
    // Reserving gives an empty string a buffer, which must be terminated at once, so the count
    // goes from 0 to 1.
    EXPECT_EQ(empty.GetCount(), 1);
    EXPECT_STREQ(empty.GetString(), "");
    EXPECT_GE(empty.GetMaxLength(), 10);
}

TEST(CharString, ReserveBelowTheLengthKeepsTheTextIntact)
{
    const char* original = "a text that is much longer than what is reserved";
    for (const bool shrink : {false, true})
    {
        CCharString text(original);
        // The requested size is only a lower bound: even with shrinking, the buffer has to hold
        // the whole text and its NUL.
        text.Reserve(3, shrink);
        EXPECT_STREQ(text.GetString(), original) << "shrink " << shrink;
        EXPECT_EQ(text.GetLength(), static_cast<std::int32_t>(std::strlen(original)));
        text.Reserve(-5, shrink);
        EXPECT_STREQ(text.GetString(), original) << "shrink " << shrink;
    }
}

TEST(CharString, MakeLowerChangesAsciiLettersOnly)
{
    // The bytes C3 89 encode one accented capital in UTF-8 and must survive; a Latin-1 tolower
    // would change C3 to E3 and break the sequence. The T between them does become lower case.
    CCharString text("MiXeD 123 \xC3\x89T\xC3\x89");
    text.MakeLower();
    EXPECT_STREQ(text.GetString(), "mixed 123 \xC3\x89t\xC3\x89");
    CCharString empty;
    empty.MakeLower();
    EXPECT_TRUE(empty.IsEmpty());
}

TEST(CharString, ReplacesEveryNonOverlappingOccurrence)
{
    struct Case
    {
        const char* text;
        const char* pattern;
        const char* replacement;
        std::int32_t replaced;
        const char* expected;
    };
    // Matches are taken from left to right without overlap, and a null replacement deletes them.
    // The row with "0123456789" grows the text from 2 to 20 characters, so replacing in place
    // would not fit.
    const Case cases[] = {
        {"aaaa", "aa", "b", 2, "bb"},
        {"a.b.c", ".", "::", 2, "a::b::c"},
        {"abc", "abc", "", 1, ""},
        {"abc", "x", "y", 0, "abc"},
        {"abc", "", "y", 0, "abc"},
        {"abc", "b", nullptr, 1, "ac"},
        {"xx", "x", "0123456789", 2, "01234567890123456789"},
        {"", "a", "b", 0, ""},
    };
    for (const Case& c : cases)
    {
        CCharString text(c.text);
        EXPECT_EQ(text.Replace(c.pattern, c.replacement), c.replaced) << c.text;
        EXPECT_STREQ(text.GetString(), c.expected) << c.text;
        EXPECT_EQ(text.GetLength(), static_cast<std::int32_t>(std::strlen(c.expected)));
    }

    CCharString whole("abc");
    whole.Replace("abc", "");
    // A replacement that leaves nothing also releases the storage.
    EXPECT_EQ(whole.GetCount(), 0);
    EXPECT_EQ(whole.GetData(), nullptr);
}

TEST(CharString, FormatGrowsTheBufferInsteadOfOverrunningIt)
{
    CCharString text;
    ASSERT_TRUE(text.Format("%d-%s", 42, "x"));
    EXPECT_STREQ(text.GetString(), "42-x");
    EXPECT_EQ(text.GetCount(), 5);

    const std::string longArgument(1000, 'q');
    ASSERT_TRUE(text.Format("<%s>", longArgument.c_str()));
    EXPECT_EQ(text.GetLength(), 1002);
    EXPECT_EQ(std::string(text.GetString()), "<" + longArgument + ">");

    // Shorter results keep the storage.
    const char* storage = text.GetData();
    // The form of %p output varies by platform, so only the kept buffer and a non-empty result are
    // checked.
    ASSERT_TRUE(text.Format("%p", static_cast<void*>(&text)));
    EXPECT_EQ(text.GetData(), storage);
    EXPECT_GT(text.GetLength(), 0);
}

// Results around the first buffer size keep every character, from an empty
// string and from one that already holds a longer text.
TEST(CharString, FormatKeepsEveryCharacterAroundTheFirstBufferSize)
{
    // 255 characters and the NUL fill 256 bytes exactly, while 256 characters need one byte more;
    // the lengths on either side catch an off-by-one error.
    for (const int length : {254, 255, 256, 257, 258})
    {
        const std::string argument(static_cast<std::size_t>(length - 2), 'k');
        const std::string expected = "<" + argument + ">";
        for (const char* start : {"", "a text longer than the others, kept as the starting storage"})
        {
            CCharString text(start);
            ASSERT_TRUE(text.Format("<%s>", argument.c_str())) << length;
            EXPECT_EQ(text.GetLength(), length);
            EXPECT_EQ(std::string(text.GetString()), expected) << length;
        }
    }
}

TEST(CharString, FormatAcceptsArgumentsThatPointIntoTheString)
{
    CCharString text("abc");
    // The arguments read the buffer that is about to be replaced, so the result has to be complete
    // before the old text is overwritten or released. The second case does the same with 600
    // characters made from 300.
    ASSERT_TRUE(text.Format("%s-%s-%s", text.GetString(), text.GetString(), text.GetString()));
    EXPECT_STREQ(text.GetString(), "abc-abc-abc");

    const std::string big(300, 'z');
    text = big.c_str();
    ASSERT_TRUE(text.Format("%s%s", text.GetString(), text.GetString()));
    EXPECT_EQ(std::string(text.GetString()), big + big);
}

TEST(CharString, FormatFailureLeavesTheTextUnchanged)
{
    CCharString text("kept");
    EXPECT_FALSE(text.Format(nullptr));
    EXPECT_STREQ(text.GetString(), "kept");
    // A wide character that the "C" locale cannot encode.
    const wchar_t wide[] = {static_cast<wchar_t>(0x20AC), 0};
    // This failure arises during formatting rather than from a null check, so the text may be
    // replaced only once the result is known to be good.
    EXPECT_FALSE(text.Format("%ls", wide));
    EXPECT_STREQ(text.GetString(), "kept");
}

TEST(CharString, OperationsOnItsOwnTextAreSafe)
{
    CCharString text("abc");
    text.Append(text);
    EXPECT_STREQ(text.GetString(), "abcabc");
    // Each round adds the length minus one, taking 6 to 11, 21, 41, 81, 161 and 321. When the
    // buffer has to grow, the source pointer refers to the old one, which must outlive the copy.
    for (int i = 0; i < 6; ++i)
        text.Append(text.GetString() + 1);
    EXPECT_EQ(text.GetLength(), 6 + 5 + 10 + 20 + 40 + 80 + 160);

    CCharString insert("hello");
    // Opening a gap at 2 moves the source as well; the result is "he" + "hello" + "llo".
    insert.Insert(insert.GetString(), 2);
    EXPECT_STREQ(insert.GetString(), "hehellollo");

    CCharString tail("hello world");
    // The source is the tail of the buffer that shrinking replaces, so it must be copied out
    // before the release.
    tail.Assign(tail.GetString() + 6, true);
    EXPECT_STREQ(tail.GetString(), "world");
    tail = tail.GetString() + 1;
    EXPECT_STREQ(tail.GetString(), "orld");

    CCharString sub("hello world");
    sub.AssignSubString(sub, 6, -1, true);
    EXPECT_STREQ(sub.GetString(), "world");
    sub.AssignLeft(sub, 3, true);
    EXPECT_STREQ(sub.GetString(), "wor");

    CCharString replace("abab");
    // Pattern "ab" and replacement "abab" both point into the text being rewritten, so neither may
    // change during the search.
    EXPECT_EQ(replace.Replace(replace.GetAt(2), replace.GetString()), 2);
    EXPECT_STREQ(replace.GetString(), "abababab");

    CCharString append("xy");
    append.Append(append.GetString(), 2, true);
    EXPECT_STREQ(append.GetString(), "xyxy");
}

TEST(CharString, ComparesAsUnsignedBytes)
{
    const CCharString a("abc");
    EXPECT_TRUE(a == CCharString("abc"));
    EXPECT_TRUE(a == "abc");
    EXPECT_TRUE("abc" == a);
    EXPECT_TRUE(a != "abd");
    EXPECT_TRUE("abd" != a);
    EXPECT_TRUE(a != CCharString("ab"));
    EXPECT_TRUE(CCharString() == static_cast<const char*>(nullptr));
    EXPECT_TRUE(CCharString() == "");
    EXPECT_TRUE(CCharString("") == CCharString());
    EXPECT_FALSE(a == static_cast<const char*>(nullptr));

    // A text that is a prefix of another sorts first.
    EXPECT_TRUE(CCharString("ab") < CCharString("abc"));
    EXPECT_TRUE(CCharString("abc") < CCharString("abd"));
    EXPECT_FALSE(CCharString("abc") < CCharString("abc"));
    // A byte above 127 sorts after every ASCII byte.
    EXPECT_TRUE(CCharString("z") < CCharString("\xC3\xA9"));
    // As signed char, C3 would be -61 and sort before 'z', which is 122.
    EXPECT_TRUE(CCharString("\xC3\xA9") > CCharString("z"));
    EXPECT_TRUE(CCharString("a") <= CCharString("a"));
    EXPECT_TRUE(CCharString("b") >= CCharString("a"));
    EXPECT_TRUE(CCharString() < CCharString("a"));
}

TEST(CharString, WorksAsAnOrderedAndHashedKey)
{
    std::map<CCharString, int> byName;
    byName["gain"] = 1;
    byName["bypass"] = 2;
    // The literal and the string object find the same entry because keys compare by content, so 3
    // overwrites 1 and the map stays at three entries.
    byName[CCharString("gain")] = 3;
    byName["\xC3\xA9quilibre"] = 4;
    ASSERT_EQ(byName.size(), 3u);
    std::vector<std::string> order;
    for (const auto& entry : byName)
        order.emplace_back(entry.first.GetString());
    EXPECT_EQ(order, (std::vector<std::string>{"bypass", "gain", "\xC3\xA9quilibre"}));
    EXPECT_EQ(byName.at("gain"), 3);

    // An empty string is one key whether it holds no storage or just a NUL.
    std::set<CCharString> keys{CCharString(), CCharString("")};
    EXPECT_EQ(keys.size(), 1u);

    // The set relies on equal texts having equal hashes, so the second "a" is rejected.
    std::unordered_set<CCharString> hashed{CCharString("a"), CCharString("b"), CCharString("a")};
    EXPECT_EQ(hashed.size(), 2u);
    EXPECT_EQ(hashed.count(CCharString("b")), 1u);
}

} // namespace
