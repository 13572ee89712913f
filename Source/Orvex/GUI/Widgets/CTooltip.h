#pragma once

#include "Orvex/Core/THolder.h"
#include "Orvex/DataModel/CCaptureText.h"
#include "Orvex/GUI/Widgets/CTooltipBase.h"

namespace Orvex::GUI::Widgets
{

// A tooltip that owns its default text, empty at first. GUI thread.
class CTooltip : public Core::THolder<DataModel::CCaptureText, 0>, public CTooltipBase
{
public:
    explicit CTooltip(int style);
    ~CTooltip() override;

    DataModel::CCaptureText& GetDefaultText() { return GetHeld(); }
};

} // namespace Orvex::GUI::Widgets
