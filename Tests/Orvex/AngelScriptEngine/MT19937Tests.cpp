/*
 * Compares a random number generator word for word with std::mt19937, and pins down how it takes
 * its seed from the time and how a word becomes a double. Two helpers make the results
 * predictable: one fixes the time source for a scope, the other plants a state word so that the
 * next draw is known. The fixed time is a global because the time source is a plain function.
 */
#include "Orvex/AngelScriptEngine/MT19937.h"

#include <gtest/gtest.h>

#include <random>

namespace
{

using Orvex::AngelScriptEngine::MT19937;

std::int64_t g_fixedSeconds = 0;

std::int64_t FixedClock()
{
    return g_fixedSeconds;
}

// Seeds every generator made in its scope from a fixed time.
class ScopedFixedClock
{
public:
    explicit ScopedFixedClock(std::int64_t seconds)
    {
        g_fixedSeconds = seconds;
        MT19937::SetTimeSource(&FixedClock);
    }
    ~ScopedFixedClock() { MT19937::SetTimeSource(nullptr); }
    ScopedFixedClock(const ScopedFixedClock&) = delete;
    ScopedFixedClock& operator=(const ScopedFixedClock&) = delete;
};

// The state word that tempering turns into `word`.
std::uint32_t Untemper(std::uint32_t y)
{
    // Undoes the tempering steps last to first. This step and the next are their own inverses,
    // because a second shift pushes the changed bits out of the word or the mask.
    y ^= y >> 18;
    y ^= (y << 15) & 0xEFC60000u;
    std::uint32_t x = y;
    // The lowest 7 bits are right from the start and each pass settles 7 more, so five passes
    // cover all 32.
    for (int i = 0; i < 5; ++i)
        x = y ^ ((x << 7) & 0x9D2C5680u);
    y = x;
    x = y;
    // The same from the top, 11 bits at a time: 11, 22, then all.
    for (int i = 0; i < 3; ++i)
        x = y ^ (x >> 11);
    return x;
}

// A generator whose next word is `word`.
MT19937 GeneratorDrawing(std::uint32_t word)
{
    MT19937 generator;
    generator.Seed(1);
    // One draw first, so that the state block is already generated; index 0 then points the next
    // draw at the planted word.
    generator.NextWord();
    generator.index = 0;
    generator.state[0] = Untemper(word);
    return generator;
}

TEST(MT19937Test, NeverSeededGeneratorFollowsTheReferenceSequenceOfSeed5489)
{
    MT19937 generator;
    generator.index = MT19937::kUnseeded;
    std::mt19937 reference(5489u);
    EXPECT_EQ(generator.NextWord(), 3499211612u);
    // Drops the reference's first word, already compared as a literal, to keep both in step. The
    // 2000 draws then cross the 624-word state several times.
    reference();
    for (int i = 0; i < 2000; ++i)
        ASSERT_EQ(generator.NextWord(), reference()) << i;
}

TEST(MT19937Test, SeedsFromTheTimeModulo4294967295)
{
    struct Case
    {
        std::int64_t seconds;
        std::uint32_t seed;
    };
    // The modulus is 2^32 - 1, so 4294967296 gives seed 1, where cutting to 32 bits would give 0.
    const Case cases[] = {{4294967295LL, 0u}, {4294967296LL, 1u}, {1700000000LL, 1700000000u}, {12LL, 12u}};
    for (const Case& c : cases)
    {
        const ScopedFixedClock clock(c.seconds);
        MT19937 generator;
        std::mt19937 reference(c.seed);
        for (int i = 0; i < 700; ++i)
            ASSERT_EQ(generator.NextWord(), reference()) << c.seconds << " " << i;
    }
}

TEST(MT19937Test, GeneratorsMadeInTheSameSecondDrawTheSameWords)
{
    const ScopedFixedClock clock(1234567);
    MT19937 first;
    MT19937 second;
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(first.RandomWord(), second.RandomWord());
}

TEST(MT19937Test, ExtremeWordsGiveExactlyTheEnds)
{
    struct Case
    {
        double min;
        double max;
    };
    // Word 0 must give the first argument and the largest word the second, exactly, even when the
    // first is greater.
    const Case cases[] = {{0.0, 1.0}, {5.0, 1.0}, {1.0, 0.0}, {-2.0, 6.0}};
    for (const Case& c : cases)
    {
        MT19937 low = GeneratorDrawing(0u);
        EXPECT_EQ(low.RandomDouble(c.min, c.max), c.min);
        MT19937 high = GeneratorDrawing(4294967295u);
        EXPECT_EQ(high.RandomDouble(c.min, c.max), c.max);
    }
}

TEST(MT19937Test, RandomDoubleStaysBetweenTheEndsInEitherOrder)
{
    MT19937 generator;
    for (int i = 0; i < 1000; ++i)
    {
        const double up = generator.RandomDouble(1.0, 5.0);
        const double down = generator.RandomDouble(5.0, 1.0);
        ASSERT_GE(up, 1.0);
        ASSERT_LE(up, 5.0);
        ASSERT_GE(down, 1.0);
        ASSERT_LE(down, 5.0);
    }
}

} // namespace
