/*
 * Checks the UTF-8 iterator and its helper functions, mostly from scripts and at the end by direct
 * C++ calls. The scripts see the two test strings as the globals three and lone, which SetUp
 * registers. The index is the byte offset of the current character, or -1 when the iterator stands
 * on none.
 */
#include "Orvex/AngelScriptEngine/CUTF8Iterator.h"

#include "ScriptEngineFixture.h"

namespace
{

// "a", "é" (2 bytes) and "€" (3 bytes).
const char* const kThreeCharacters = "a\xC3\xA9\xE2\x82\xAC";

class CUTF8IteratorTest : public OrvexTest::ScriptEngineTest
{
protected:
    void SetUp() override
    {
        OrvexTest::ScriptEngineTest::SetUp();
        ASSERT_TRUE(engine.RegisterGlobalProperty("string three", &m_three, &log));
        ASSERT_TRUE(engine.RegisterGlobalProperty("string lone", &m_lone, &log));
    }

    std::string m_three = kThreeCharacters;
    std::string m_lone = "x\x80y";
};

TEST_P(CUTF8IteratorTest, NextWalksTheCharactersThenGivesEmpty)
{
    // The characters start at bytes 0, 1 and 3. The fourth step runs off the end and gives empty
    // text and -1.
    EXPECT_EQ(Text("utf8::iterator it(three); string r;"
                   "for (int i = 0; i < 4; ++i) { r += it.next() + \"|\" + it.index() + \";\"; }"
                   "return r;"),
              "a|0;\xC3\xA9|1;\xE2\x82\xAC|3;|-1;");
}

TEST_P(CUTF8IteratorTest, StepsBackFromTheStartAndStandsStillOnZero)
{
    EXPECT_TRUE(Check("utf8::iterator it(three); return it.previous() == \"\" && it.index() == -1"
                      " && it.next() == \"a\" && it.index() == 0;"));
    EXPECT_TRUE(Check("utf8::iterator it(three); return it.next(0) == \"\" && it.index() == -1"
                      " && it.next() == \"a\";"));
    // previous(2) goes from byte 3 over 1 to 0, and next(2) goes the same way back.
    EXPECT_TRUE(Check("utf8::iterator it(three); return it.last() == \"\\xE2\\x82\\xAC\" && it.index() == 3"
                      " && it.previous(2) == \"a\" && it.first() == \"a\" && it.next(2) == \"\\xE2\\x82\\xAC\";"));
    EXPECT_TRUE(Check("utf8::iterator it; return it.first() == \"\" && it.index() == -1 && it.last() == \"\";"));
}

TEST_P(CUTF8IteratorTest, CopiesKeepTheBytePositionOfTheirOwnText)
{
    // Both iterators stand at byte 1 when source changes, and both still read the old text.
    EXPECT_TRUE(
        Check("string source = three; utf8::iterator it(source); it.next(); it.next();"
              "utf8::iterator copy(it); source = \"zzz\";"
              "return copy.index() == 1 && copy.next() == \"\\xE2\\x82\\xAC\" && it.next() == \"\\xE2\\x82\\xAC\";"));
}

TEST_P(CUTF8IteratorTest, InvalidTextIsReportedRepairedAndRaisedByLength)
{
    EXPECT_TRUE(Check("return !utf8::isValid(lone) && utf8::isValid(three) && utf8::length(three) == 3;"));
    // 0x80 is a continuation byte with no lead byte before it, so U+FFFD takes its place.
    EXPECT_EQ(Text("return utf8::replaceInvalid(lone);"), "x\xEF\xBF\xBDy");
    EXPECT_FALSE(engine.Execute("uint n = utf8::length(lone);", &log));
    // The exception makes Execute fail and leaves exactly one message; rfind from position 0 tests
    // its beginning.
    ASSERT_EQ(log.GetMessageCount(), 1);
    EXPECT_EQ(std::string(log.GetMessageText(0)).rfind("Exception: Invalid UTF-8", 0), 0u) << AllMessages();
    EXPECT_TRUE(Check("utf8::iterator it(lone); return it.next() == \"x\" && it.next() == \"\" && it.index() == 1;"));
}

HALVANE_BOTH_CONVENTIONS(CUTF8IteratorTest);

TEST(CUTF8IteratorNativeTest, LengthOutsideAScriptGivesZero)
{
    using Orvex::AngelScriptEngine::CUTF8Iterator;
    EXPECT_EQ(CUTF8Iterator::Length("\x80"), 0u);
    EXPECT_EQ(CUTF8Iterator::Length(kThreeCharacters), 3u);
    // The text ends after two of the three bytes of a character, so the index stays at 1, where
    // that sequence starts.
    CUTF8Iterator truncated("a\xE2\x82");
    EXPECT_EQ(truncated.Next(), "a");
    EXPECT_EQ(truncated.Next(), "");
    EXPECT_EQ(truncated.Index(), 1);
}

} // namespace
