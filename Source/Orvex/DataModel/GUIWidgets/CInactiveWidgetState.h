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

namespace InactiveWidget
{

// The numbers index image lists: entry 0 the disabled picture, 1 the normal.
enum EStateValue : std::int32_t
{
    Disabled = 0,
    Normal = 1,
};

} // namespace InactiveWidget

// A light widget's enabled state as a two-valued observable, so that a
// drawer switches pictures without knowing the widget. GUI thread only; the
// widget outlives the state.
class CInactiveWidgetState : public Core::TValue<InactiveWidget::EStateValue, Core::CEventProvider,
                                                 Core::DefaultEqualFunctor<InactiveWidget::EStateValue>>,
                             public virtual Core::IUpdate
{
public:
    explicit CInactiveWidgetState(GUI::ILightWidget& widget);
    ~CInactiveWidgetState() override;

    void Update() override;

private:
    Core::TCommand<CInactiveWidgetState> m_updateCommand;
    GUI::ILightWidget& m_widget;
};

} // namespace Orvex::DataModel::GUIWidgets
