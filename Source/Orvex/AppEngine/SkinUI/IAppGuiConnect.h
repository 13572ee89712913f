#pragma once

#include "Orvex/AppEngine/SkinModel/IAppModelConnect.h"

namespace Orvex::AppEngine
{

class IAppGuiNotifier;

// The model as an application widget sees it while it connects: its objects
// by id, and the host to notify. Valid only during the call it is given to.
// While the widget connects in the build, the native widget that hosts it is
// the model object "orvexUI.current_widget" (under GUI::IWidget::kInterfaceId).
class IAppGuiConnect : public virtual IAppModelConnect
{
public:
    // The host of the widget; lives as long as the widget.
    virtual IAppGuiNotifier& GetNotifier() = 0;
    ~IAppGuiConnect() override = default;
};

} // namespace Orvex::AppEngine
