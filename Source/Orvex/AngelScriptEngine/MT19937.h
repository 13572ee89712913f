#pragma once

#include <cstdint>

namespace Orvex::AngelScriptEngine
{

// The 32-bit Mersenne Twister MT19937 with its reference initialisation,
// recurrence and tempering, seeded from the calendar clock. Plain data; no
// lock: each generator belongs to the thread that draws from it. Not for key
// material: keys take their bytes from the operating system.
struct MT19937
{
    static constexpr int kStateSize = 624;
    // Index of a generator whose words are all used.
    static constexpr int kExhausted = 624;
    // Index of a generator that was never seeded: the first draw seeds it
    // with 5489, as the reference does.
    static constexpr int kUnseeded = 625;

    // Seeds from the clock (Init).
    MT19937() { Init(); }

    void Init()
    {
        index = kUnseeded;
        SeedFromTime();
    }

    // Seeds with the current time in whole seconds modulo 4294967295.
    void SeedFromTime();
    // The reference initialisation with one 32-bit seed.
    void Seed(std::uint32_t seed);

    std::uint32_t NextWord();
    std::uint32_t RandomWord() { return NextWord(); }
    // From min to max, both ends included: a word of 0 gives min, a word of
    // 4294967295 gives max (also when min > max).
    double RandomDouble(double min, double max);

    // Replaces the calendar clock (whole seconds since 1970) that seeding
    // reads, process-wide; null restores the system clock. For tests.
    using TimeSource = std::int64_t (*)();
    static void SetTimeSource(TimeSource source);

    std::uint32_t state[kStateSize];
    std::int32_t index;
};

} // namespace Orvex::AngelScriptEngine
