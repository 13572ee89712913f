#pragma once

#include "Orvex/GUI/IWidget.h"

namespace Orvex::GUI
{

// A widget that makes its own native window inside a parent widget. GUI
// thread only.
class ICreatableWidget : public virtual IWidget
{
public:
    // True when a window was made.
    virtual bool Create(IWidget& parent) = 0;
};

} // namespace Orvex::GUI
