// A control widget that logs every message its window receives (after the
// widget took the control over), for the tests of what a widget sends to
// its control.
#pragma once

#include "ControlWidgetFixture.h"

#include "Orvex/GUI/INativeEvent.h"

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace OrvexTest
{

// The messages a control's window received, in order.
class CMessageRecord
{
public:
    virtual ~CMessageRecord() = default;
    std::vector<RecordedMessage> Received(Platform::Windowing::MessageId id) const
    {
        std::vector<RecordedMessage> found;
        std::copy_if(received.begin(), received.end(), std::back_inserter(found),
                     [id](const RecordedMessage& message) { return message.id == id; });
        return found;
    }

    std::vector<RecordedMessage> received;
};

template <typename Widget>
class TRecordingControlWidget : public Widget, public CMessageRecord
{
public:
    template <typename... Args>
    explicit TRecordingControlWidget(Args&&... args) : Widget(std::forward<Args>(args)...)
    {
    }

    void HandleNativeEvent(Orvex::GUI::INativeEvent& event) override
    {
        received.push_back({event.GetMessage(), event.GetWParam(), event.GetLParam()});
        Widget::HandleNativeEvent(event);
    }
};

} // namespace OrvexTest
