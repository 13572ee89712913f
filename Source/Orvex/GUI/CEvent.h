#pragma once

#include "Orvex/GUI/IEvent.h"

namespace Orvex::GUI::Private
{

// A plain event around the native message being handled: the leave
// notifications that the pointer routing makes up carry one.
class CEvent final : public IEvent
{
public:
    explicit CEvent(INativeEvent& native) : m_native(native) {}

    INativeEvent& GetNativeEvent() const override { return m_native; }

private:
    INativeEvent& m_native;
};

} // namespace Orvex::GUI::Private
