#pragma once

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/DataModel/Core/ICapture.h"

namespace Orvex::Core
{

// Capture state without a value: lets a composite object (a control, a formula)
// report one gesture for several sources.
class CCapture : public virtual ICapture
{
public:
    CCapture() = default;
    CCapture(const CCapture&) = delete;
    CCapture& operator=(const CCapture&) = delete;

    IEventProvider& GetBeginCaptureEvent() const override;
    IEventProvider& GetEndCaptureEvent() const override;
    bool IsCaptured() const override;
    void BeginCapture() override;
    void EndCapture() override;

private:
    mutable CEventProvider m_beginCapture;
    mutable CEventProvider m_endCapture;
    bool m_captured = false;
};

} // namespace Orvex::Core
