/*
 * Checks that a string is walked piece by piece in both directions through one token that the
 * caller owns. First or Last starts a walk, Next or Previous moves it, and IsDone tells when to
 * stop reading the token. Two helpers collect whole walks for a table of cases, while the later
 * tests step by hand to reach turns, early ends and changes to the token or source mid-walk.
 */
#include "Orvex/Core/CStringTokenizer.h"

#include "Orvex/Core/CCharString.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using Orvex::Core::CCharString;
using Orvex::Core::CStringTokenizer;
using Tokens = std::vector<std::string>;

// Each piece is copied into a std::string because the next step overwrites the shared token.
Tokens WalkForward(const char* text, char separator)
{
    // Starting from stale text makes the final check fail if a walk over an empty source leaves
    // the old token in place.
    CCharString token("stale");
    const CCharString source(text);
    CStringTokenizer tokenizer(token, source, separator);
    Tokens tokens;
    for (tokenizer.First(); !tokenizer.IsDone(); tokenizer.Next())
        tokens.emplace_back(token.GetString());
    EXPECT_STREQ(token.GetString(), "") << "the token is emptied when the walk ends";
    return tokens;
}

Tokens WalkBackward(const char* text, char separator)
{
    CCharString token("stale");
    const CCharString source(text);
    CStringTokenizer tokenizer(token, source, separator);
    Tokens tokens;
    for (tokenizer.Last(); !tokenizer.IsDone(); tokenizer.Previous())
        tokens.emplace_back(token.GetString());
    EXPECT_STREQ(token.GetString(), "");
    return tokens;
}

struct SplitCase
{
    const char* text;
    char separator;
    Tokens expected;
};

TEST(CStringTokenizerTest, SplitsIntoUntrimmedPiecesBothWays)
{
    // Each separator adds a piece, so ";" gives two empty ones, while an empty text gives none at
    // all.
    const SplitCase cases[] = {
        {"", ';', {}},
        {"a", ';', {"a"}},
        {"a;b;c", ';', {"a", "b", "c"}},
        {";a", ';', {"", "a"}},
        {"a;", ';', {"a", ""}},
        {"a;;b", ';', {"a", "", "b"}},
        {";", ';', {"", ""}},
        {";;", ';', {"", "", ""}},
        {" x ; y ", ';', {" x ", " y "}},
        {"dsp.*.value", '*', {"dsp.", ".value"}},
        {"*", '*', {"", ""}},
        {"no separator here", ',', {"no separator here"}},
    };
    for (const SplitCase& c : cases)
    {
        EXPECT_EQ(WalkForward(c.text, c.separator), c.expected) << "\"" << c.text << "\"";
        Tokens reversed = c.expected;
        std::reverse(reversed.begin(), reversed.end());
        EXPECT_EQ(WalkBackward(c.text, c.separator), reversed) << "\"" << c.text << "\"";
    }
}

TEST(CStringTokenizerTest, TurnsRoundAtTheCurrentPiece)
{
    CCharString token;
    const CCharString source("a;bb;;ccc");
    CStringTokenizer tokenizer(token, source, ';');

    tokenizer.First();
    EXPECT_EQ(token, "a");
    tokenizer.Next();
    EXPECT_EQ(token, "bb");
    tokenizer.Next();
    EXPECT_EQ(token, "");
    tokenizer.Previous();
    EXPECT_EQ(token, "bb");
    tokenizer.Previous();
    EXPECT_EQ(token, "a");
    tokenizer.Next();
    EXPECT_EQ(token, "bb");
    // From "bb" the first step lands on the empty piece between the two separators, the second on
    // "ccc".
    tokenizer.Next();
    tokenizer.Next();
    EXPECT_EQ(token, "ccc");
    tokenizer.Previous();
    EXPECT_EQ(token, "");
    tokenizer.Next();
    EXPECT_EQ(token, "ccc");
    tokenizer.Next();
    EXPECT_TRUE(tokenizer.IsDone());

    tokenizer.Last();
    EXPECT_EQ(token, "ccc");
    tokenizer.Next();
    EXPECT_TRUE(tokenizer.IsDone());

    tokenizer.First();
    tokenizer.Previous();
    EXPECT_TRUE(tokenizer.IsDone());
    EXPECT_EQ(token, "");
}

TEST(CStringTokenizerTest, SetDoneEndsTheWalkAndStaysDone)
{
    CCharString token;
    const CCharString source("a;b");
    CStringTokenizer tokenizer(token, source, ';');
    EXPECT_TRUE(tokenizer.IsDone()) << "nothing is walked before First or Last";

    tokenizer.First();
    ASSERT_FALSE(tokenizer.IsDone());
    tokenizer.SetDone();
    EXPECT_TRUE(tokenizer.IsDone());
    EXPECT_EQ(token, "");
    // Steps after the end must not restart the walk; that takes a new First or Last.
    tokenizer.Next();
    tokenizer.Previous();
    EXPECT_TRUE(tokenizer.IsDone());
    EXPECT_EQ(token, "");

    tokenizer.First();
    EXPECT_EQ(token, "a");
}

TEST(CStringTokenizerTest, CallerChangingTheTokenDoesNotDerailTheWalk)
{
    CCharString token;
    const CCharString source("one;two;three");
    CStringTokenizer tokenizer(token, source, ';');
    tokenizer.First();
    tokenizer.Next();
    // This is longer than the whole source, so a position worked out from the token's current
    // length would be wrong.
    token = "something much longer than any piece";
    tokenizer.Previous();
    EXPECT_EQ(token, "one");
    token.Clear();
    tokenizer.Next();
    tokenizer.Next();
    EXPECT_EQ(token, "three");
}

TEST(CStringTokenizerTest, SourceThatShrinksDuringTheWalkEndsItSafely)
{
    CCharString token;
    CCharString source("alpha;beta;gamma");
    CStringTokenizer tokenizer(token, source, ';');
    tokenizer.First();
    tokenizer.Next();
    tokenizer.Next();
    // The walk stands on "gamma", at offset 11, when the source shrinks to one character, so Next
    // must end the walk. Last then yields "x", which needs the live source rather than a copy
    // taken at construction.
    source = "x";
    tokenizer.Next();
    EXPECT_TRUE(tokenizer.IsDone());
    tokenizer.Last();
    EXPECT_EQ(token, "x");
}

} // namespace
