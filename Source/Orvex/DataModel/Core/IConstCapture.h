#pragma once

namespace Orvex::Core
{

class IEventProvider;

// Whether a user gesture (a press-drag-release on a control, for example) is in
// progress on an object. Captured is a flag, not a count: the events alternate
// strictly begin, end, begin.
class IConstCapture
{
public:
    virtual IEventProvider& GetBeginCaptureEvent() const = 0;
    virtual IEventProvider& GetEndCaptureEvent() const = 0;
    virtual bool IsCaptured() const = 0;
    virtual ~IConstCapture() = default;
};

} // namespace Orvex::Core
