#pragma once

#include "Orvex/DataModel/Controls/CBaseParamTextViewer.h"
#include "Orvex/DataModel/Core/TIConnect.h"

namespace Orvex::DataModel::Controls
{

// The parameter text viewer that the skin's connect-by-attribute commands
// bind to a model parameter by id (Connect) and cut when the skin unloads
// (Disconnect).
class CParamTextViewer : public CBaseParamTextViewer, public virtual Core::TIConnect<IConstCaptureParam>
{
public:
    explicit CParamTextViewer(const IConstCaptureParam* param = nullptr) : CBaseParamTextViewer(param) {}

    void Connect(IConstCaptureParam& param) override { SetParam(&param); }
};

} // namespace Orvex::DataModel::Controls
