#pragma once

#include <atomic>
#include <cstdint>

namespace Orvex::Audio::Plugin
{

// MIDI program changes with bank select, and preset steps, on their way from
// the audio thread (which records them) to the thread that selects presets
// (which takes them). Every member is atomic and nothing locks or allocates,
// so both sides may run at once.
class CMIDIProgramChangeState
{
public:
    // Audio thread. A control change cancels a program change not yet taken;
    // controllers 0 and 32 set the bank select MSB and LSB.
    void OnControlChange(std::int32_t number, std::int32_t value);
    // Audio thread. Stores the program; after a bank select the bank becomes
    // MSB * 128 + LSB (or the one of them that was sent) and both are
    // consumed; without one the bank stays. Then the change is pending.
    void OnProgramChange(std::int32_t program);
    // Audio thread: +1 per next-preset trigger, -1 per previous-preset one.
    void AddPresetSteps(std::int32_t steps) { m_presetSteps.fetch_add(steps); }

    // The pending program change, if any, with the bank and program to
    // select; it is no longer pending afterwards.
    bool TakeProgramChange(std::int32_t& bank, std::int32_t& program);
    // The steps requested since the last call.
    std::int32_t TakePresetSteps() { return m_presetSteps.exchange(0); }

    // The bank of the current preset (0 factory, k the k-th user folder), set
    // when a preset is selected and by bank select.
    std::int32_t GetBank() const { return m_bank.load(); }
    void SetBank(std::int32_t bank) { m_bank.store(bank); }
    std::int32_t GetProgram() const { return m_program.load(); }

private:
    // A pending program change as one value, bank and program together, so a
    // taker never pairs the bank of one message with the program of the next.
    static constexpr std::uint64_t kNoChange = ~std::uint64_t{0};
    static std::uint64_t Pack(std::int32_t bank, std::int32_t program);

    std::atomic<std::uint64_t> m_pendingChange{kNoChange};
    std::atomic<std::int32_t> m_bank{0};
    std::atomic<std::int32_t> m_bankSelectMSB{-1};
    std::atomic<std::int32_t> m_bankSelectLSB{-1};
    std::atomic<std::int32_t> m_program{-1};
    std::atomic<std::int32_t> m_bankPending{0};
    std::atomic<std::int32_t> m_presetSteps{0};
};

} // namespace Orvex::Audio::Plugin
