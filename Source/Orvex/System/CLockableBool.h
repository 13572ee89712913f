#pragma once

#include "Orvex/System/CCriticalSection.h"

namespace Orvex::System
{

// A critical section with one flag (true after construction). The flag has no
// accessors: users lock the object, read or write m_flag, and unlock.
class CLockableBool : public CCriticalSection
{
public:
    CLockableBool() = default;
    explicit CLockableBool(bool flag) : m_flag(flag) {}

    bool m_flag = true;
};

} // namespace Orvex::System
