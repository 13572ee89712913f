#include "Orvex/Audio/Plugin/CMIDIProgramChangeState.h"

namespace Orvex::Audio::Plugin
{

namespace
{
constexpr std::int32_t kBankSelectMSB = 0;
constexpr std::int32_t kBankSelectLSB = 32;
} // namespace

void CMIDIProgramChangeState::OnControlChange(std::int32_t number, std::int32_t value)
{
    m_programChangePending.store(0);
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
    if (m_bankPending.exchange(0) == 1)
    {
        const std::int32_t msb = m_bankSelectMSB.exchange(-1);
        const std::int32_t lsb = m_bankSelectLSB.exchange(-1);
        if (msb >= 0 && lsb >= 0)
            m_bank.store(msb * 128 + lsb);
        else if (msb >= 0)
            m_bank.store(msb);
        else
            m_bank.store(lsb);
    }
    // Last, so a taker that sees the flag also sees bank and program.
    m_programChangePending.store(1);
}

bool CMIDIProgramChangeState::TakeProgramChange(std::int32_t& bank, std::int32_t& program)
{
    if (m_programChangePending.exchange(0) != 1)
        return false;
    bank = m_bank.load();
    program = m_program.load();
    return true;
}

} // namespace Orvex::Audio::Plugin
