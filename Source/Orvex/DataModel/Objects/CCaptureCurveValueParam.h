#pragma once

#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/CurveCaptureKind.h"
#include "Orvex/DataModel/Objects/CCaptureValueParamBase.h"

namespace Orvex::DataModel::Objects
{

// A read-only parameter whose value is a curve's function at the value of a
// parameter x, computed when read; the description's default until both are
// set. Its description follows the curve's Y axis.
class CCaptureCurveValueParam : public CCaptureValueParamBase
{
public:
    explicit CCaptureCurveValueParam(IConstCaptureCurve* curve = nullptr, IConstCaptureParam* x = nullptr);
    ~CCaptureCurveValueParam() override;

    // Null stops listening to the previous input.
    void SetCurve(IConstCaptureCurve* curve);
    void SetX(IConstCaptureParam* x);
    void Disconnect() override;

    double GetValue() const override;

private:
    void OnCurveInfoChanged();

    enum
    {
        kCurve,
        kX,
        kInputCount
    };

    IConstCaptureCurve* m_curve = nullptr;
    IConstCaptureParam* m_x = nullptr;
    SInput m_inputs[kInputCount];
    Core::TCommand<CCaptureCurveValueParam> m_curveInfoCommand;
};

} // namespace Orvex::DataModel::Objects
