/*
 * Splits each wheel event of a widget into single up or down events, as many as the size of its
 * delta, so listeners count notches without reading a number.
 */
#include "Orvex/AppEngine/SkinBindings/CWidgetMouseWheelEventsWrapper.h"

#include "Orvex/GUI/IMouseWheelEvent.h"
#include "Orvex/GUI/IWidgetBase.h"

#include <cstdint>

namespace Orvex::AppEngine
{

CWidgetMouseWheelEventsWrapper::CWidgetMouseWheelEventsWrapper(GUI::IWidgetBase& widget)
    : m_handler(this, &CWidgetMouseWheelEventsWrapper::OnWheel), m_widget(&widget)
{
    widget.GetMouseWheelEvent().Connect(m_handler);
}

CWidgetMouseWheelEventsWrapper::~CWidgetMouseWheelEventsWrapper()
{
    Disconnect();
}

void CWidgetMouseWheelEventsWrapper::Disconnect()
{
    if (m_widget == nullptr)
        return;
    m_widget->GetMouseWheelEvent().DisconnectAll(&m_handler);
    m_widget = nullptr;
}

void CWidgetMouseWheelEventsWrapper::OnWheel(const GUI::IMouseWheelEvent& event)
{
    // Counted in 64 bits: the lowest delta has no positive int32 counterpart.
    const std::int64_t steps = event.GetDelta();
    // The sign picks the loop: 3 gives three up events and no down event, -2 two down events, and
    // 0 neither.
    for (std::int64_t step = 0; step < steps; ++step)
        m_up.Notify();
    for (std::int64_t step = 0; step < -steps; ++step)
        m_down.Notify();
}

} // namespace Orvex::AppEngine
