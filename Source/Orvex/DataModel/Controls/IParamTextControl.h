#pragma once

#include "Orvex/DataModel/Controls/IParamTextViewer.h"
#include "Orvex/DataModel/TICaptureValue.h"

namespace Orvex::DataModel::Controls
{

// A parameter edited as text: a written text is parsed by the parameter, and
// the shown text then returns to the parameter's own. Captures go to the
// parameter. GUI thread only.
class IParamTextControl : public virtual IParamTextViewer, public virtual TICaptureValue<const char*>
{
public:
    using IParamTextViewer::GetParam;
    // The written parameter, not owned, or null.
    virtual ICaptureParam* GetParam() = 0;
};

} // namespace Orvex::DataModel::Controls
