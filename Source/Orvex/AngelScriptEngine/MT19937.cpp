/*
 * Produces random words and doubles from a block of 624 state words. NextWord() hands out one
 * tempered word per call and renews the whole block when it is used up. Seeding fills the block
 * and marks it used up, so the first draw afterwards renews it before giving a word.
 */
#include "Orvex/AngelScriptEngine/MT19937.h"

#include <atomic>
#include <ctime>

namespace Orvex::AngelScriptEngine
{

namespace
{

std::atomic<MT19937::TimeSource> g_timeSource{nullptr};

std::int64_t CurrentTimeSeconds()
{
    const MT19937::TimeSource source = g_timeSource.load();
    return source != nullptr ? source() : static_cast<std::int64_t>(std::time(nullptr));
}

} // namespace

void MT19937::SetTimeSource(TimeSource source)
{
    g_timeSource.store(source);
}

void MT19937::SeedFromTime()
{
    // 2^32 - 1, not 2^32: a generator seeded at second 4294967295 takes 0.
    Seed(static_cast<std::uint32_t>(CurrentTimeSeconds() % 4294967295LL));
}

void MT19937::Seed(std::uint32_t seed)
{
    state[0] = seed;
    for (int i = 1; i < kStateSize; ++i)
        state[i] = 1812433253u * (state[i - 1] ^ (state[i - 1] >> 30)) + static_cast<std::uint32_t>(i);
    index = kExhausted;
}

std::uint32_t MT19937::NextWord()
{
    // Both 624 (used up) and 625 (never seeded) get in here, but only 625 seeds first.
    if (index >= kExhausted)
    {
        if (index == kUnseeded)
            Seed(5489u);
        for (int i = 0; i < kStateSize; ++i)
        {
            // The block is renewed in place and in order. From i = 227 on, where (227 + 397) % 624
            // is 0, the step reads words already renewed in this pass, as the recurrence requires.
            const std::uint32_t y = (state[i] & 0x80000000u) | (state[(i + 1) % kStateSize] & 0x7FFFFFFFu);
            state[i] = state[(i + 397) % kStateSize] ^ (y >> 1) ^ ((y & 1u) != 0 ? 0x9908B0DFu : 0u);
        }
        index = 0;
    }
    std::uint32_t y = state[index++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

double MT19937::RandomDouble(double min, double max)
{
    const std::uint32_t word = NextWord();
    return static_cast<double>(word) * (1.0 / 4294967295.0) * (max - min) + min;
}

} // namespace Orvex::AngelScriptEngine
