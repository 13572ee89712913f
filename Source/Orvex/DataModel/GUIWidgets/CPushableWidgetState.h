#pragma once

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/DefaultEqualFunctor.h"
#include "Orvex/Core/IUpdate.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/Core/TValue.h"

#include <cstdint>

namespace Orvex::GUI
{
class ILightWidget;
}

namespace Orvex::DataModel::GUIWidgets
{

namespace PushableWidget
{

// The numbers index the state pictures of an image control.
enum EStateValue : std::int32_t
{
    Disabled = 0,
    Normal = 1,
    Focused = 2,
    Hovered = 3,
    Pushed = 4,
};

} // namespace PushableWidget

// What an image control shows: its light widget's enabled, mouse-over and
// focus state combined with the pushed flag its mouse and keyboard handling
// set. The value changes only through Update; its event fires only on a real
// change. GUI thread only; the widget outlives the state.
class CPushableWidgetState : public Core::TValue<PushableWidget::EStateValue, Core::CEventProvider,
                                                 Core::DefaultEqualFunctor<PushableWidget::EStateValue>>,
                             public virtual Core::IUpdate
{
public:
    explicit CPushableWidgetState(GUI::ILightWidget& widget);
    ~CPushableWidgetState() override;

    // Disabled wins over pushed, pushed over hovered, hovered over focused.
    void Update() override;

    bool IsPushed() const { return m_pushed; }
    // Stores, updates the value, then notifies the pushed-changed event, only
    // when the flag changes.
    void SetPushed(bool pushed);
    Core::IEventProvider& GetPushedChangedEvent() { return m_pushedChanged; }

private:
    Core::TCommand<CPushableWidgetState> m_updateCommand;
    GUI::ILightWidget& m_widget;
    bool m_pushed = false;
    Core::CEventProvider m_pushedChanged;
};

} // namespace Orvex::DataModel::GUIWidgets
