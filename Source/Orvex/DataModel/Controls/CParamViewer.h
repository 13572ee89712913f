#pragma once

#include "Orvex/DataModel/Controls/CBaseParamViewer.h"
#include "Orvex/DataModel/Core/TIConnect.h"

namespace Orvex::DataModel::Controls
{

// The read-only value binding that the skin's connect-by-attribute commands
// bind to a model parameter by id (Connect) and cut when the skin unloads
// (Disconnect): meters and other displays.
class CParamViewer : public CBaseParamViewer, public virtual Core::TIConnect<IConstCaptureParam>
{
public:
    explicit CParamViewer(const IConstCaptureParam* param = nullptr) : CBaseParamViewer(param) {}

    void Connect(IConstCaptureParam& param) override { ConnectParam(&param); }
};

} // namespace Orvex::DataModel::Controls
