#pragma once

#include "Orvex/GUI/IWidget.h"

namespace Orvex::GUI
{
// A push button as a window's default-button handling sees it.
class IButton : public virtual IWidget
{
public:
    // Sets or clears the default look (the one Return presses) and redraws.
    virtual void SetDefault(bool isDefault) = 0;
    virtual void Click() = 0;
};

} // namespace Orvex::GUI
