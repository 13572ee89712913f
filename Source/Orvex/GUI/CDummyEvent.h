#pragma once

#include "Orvex/GUI/INativeEvent.h"

namespace Orvex::GUI::Private
{

// A message that never was: all zero, and a result set on it is dropped. Focus
// notifications that no native message caused carry one.
class CDummyEvent final : public INativeEvent
{
public:
    INativeEvent& GetNativeEvent() const override { return const_cast<CDummyEvent&>(*this); }
    Platform::Windowing::MessageId GetMessage() const override { return 0; }
    Platform::Windowing::WParam GetWParam() const override { return 0; }
    Platform::Windowing::LParam GetLParam() const override { return 0; }
    Platform::Windowing::WindowHandle GetHandle() const override { return Platform::Windowing::WindowHandle(); }
    Platform::Windowing::LResult GetResult() const override { return 0; }
    void SetResult(Platform::Windowing::LResult) override {}
};

} // namespace Orvex::GUI::Private
