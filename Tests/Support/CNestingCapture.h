#pragma once

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/DataModel/Core/ICapture.h"

namespace OrvexTest
{

// The GUI's user capture: nested begins keep it captured until the last end.
class CNestingCapture : public virtual Orvex::Core::ICapture
{
public:
    Orvex::Core::IEventProvider& GetBeginCaptureEvent() const override { return m_begin; }
    Orvex::Core::IEventProvider& GetEndCaptureEvent() const override { return m_end; }
    bool IsCaptured() const override { return depth > 0; }
    void BeginCapture() override { ++depth; }
    void EndCapture() override
    {
        if (depth > 0)
            --depth;
    }

    int depth = 0;

private:
    mutable Orvex::Core::CEventProvider m_begin;
    mutable Orvex::Core::CEventProvider m_end;
};

} // namespace OrvexTest
