#pragma once

#include "Orvex/DataModel/Controls/CBaseParamTextViewer.h"
#include "Orvex/DataModel/Controls/IParamTextControl.h"
#include "Orvex/DataModel/Core/TIConnect.h"

namespace Orvex::DataModel::Controls
{

// The text binding of native parameter edit boxes: the viewer's text, and a
// written text handed to the parameter to parse, clamp and store. Listeners
// see the typed text first, then the parameter's own text when it differs
// (a refused, clamped or quantised entry shows at once). Captures go to the
// parameter, but only one the control opened is ended by it: an edit inside
// a gesture someone else holds leaves that gesture open. A capture the
// control opened is ended when the control moves to another parameter, is
// disconnected or is destroyed, so the parameter is never left captured.
// The parameter is not owned. GUI thread only.
class CParamTextControl : public CBaseParamTextViewer,
                          public virtual IParamTextControl,
                          public virtual Core::TIConnect<ICaptureParam>
{
public:
    explicit CParamTextControl(ICaptureParam* param = nullptr);
    ~CParamTextControl() override;

    using CBaseParamTextViewer::GetParam;
    ICaptureParam* GetParam() override { return m_written; }

    void SetValue(const char* text) override;
    void BeginCapture() override;
    void EndCapture() override;

    void Connect(ICaptureParam& param) override { Bind(&param); }
    void Disconnect() override { Bind(nullptr); }

private:
    void Bind(ICaptureParam* param);
    void EndHeldCapture();

    ICaptureParam* m_written = nullptr;
    // This control opened the written parameter's capture.
    bool m_holdsCapture = false;
};

} // namespace Orvex::DataModel::Controls
