/*
 * Turns bank select and program change messages into one pending value that another thread takes.
 * Bank select numbers wait until a program change arrives, which combines them into the bank and
 * stores the packed result last, so a taker sees only complete pairs.
 */
#include "Orvex/Audio/Plugin/CMIDIProgramChangeState.h"

namespace Orvex::Audio::Plugin
{

namespace
{
constexpr std::int32_t kBankSelectMSB = 0;
constexpr std::int32_t kBankSelectLSB = 32;
} // namespace

std::uint64_t CMIDIProgramChangeState::Pack(std::int32_t bank, std::int32_t program)
{
    // Widening goes through unsigned, so a negative program cannot spill sign bits into the bank
    // half. Bank 1 and program 5 give 0x100000005.
    return (std::uint64_t{static_cast<std::uint32_t>(bank)} << 32) | static_cast<std::uint32_t>(program);
}

void CMIDIProgramChangeState::OnControlChange(std::int32_t number, std::int32_t value)
{
    m_pendingChange.store(kNoChange);
    if (number == kBankSelectMSB)
    {
        m_bankSelectMSB.store(value);
        m_bankPending.store(1);
    }
    else if (number == kBankSelectLSB)
    {
        m_bankSelectLSB.store(value);
        m_bankPending.store(1);
    }
}

void CMIDIProgramChangeState::OnProgramChange(std::int32_t program)
{
    m_program.store(program);
    std::int32_t bank = m_bank.load();
    if (m_bankPending.exchange(0) == 1)
    {
        const std::int32_t msb = m_bankSelectMSB.exchange(-1);
        const std::int32_t lsb = m_bankSelectLSB.exchange(-1);
        // A negative half was not sent. MSB 1 with LSB 2 gives bank 130; LSB 2 alone gives bank 2.
        if (msb >= 0 && lsb >= 0)
            bank = msb * 128 + lsb;
        else if (msb >= 0)
            bank = msb;
        else
            bank = lsb;
        m_bank.store(bank);
    }
    m_pendingChange.store(Pack(bank, program));
}

bool CMIDIProgramChangeState::TakeProgramChange(std::int32_t& bank, std::int32_t& program)
{
    // Taking and clearing in one step hands each change out at most once.
    const std::uint64_t change = m_pendingChange.exchange(kNoChange);
    if (change == kNoChange)
        return false;
    bank = static_cast<std::int32_t>(static_cast<std::uint32_t>(change >> 32));
    program = static_cast<std::int32_t>(static_cast<std::uint32_t>(change & 0xFFFFFFFFU));
    return true;
}

} // namespace Orvex::Audio::Plugin
