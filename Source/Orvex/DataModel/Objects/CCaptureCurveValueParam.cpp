/*
 * Computes a parameter's value from a curve and an x parameter at each read and stores no result.
 * The setters attach each input to its slot in the base; the curve's info is followed separately
 * to keep the description current.
 */
#include "Orvex/DataModel/Objects/CCaptureCurveValueParam.h"

#include "Orvex/DataModel/Objects/IConstCurveInfo.h"
#include "Orvex/Math/IFunction.h"

namespace Orvex::DataModel::Objects
{

CCaptureCurveValueParam::CCaptureCurveValueParam(IConstCaptureCurve* curve, IConstCaptureParam* x)
    : m_curveInfoCommand(this, &CCaptureCurveValueParam::OnCurveInfoChanged)
{
    // The base is given the slots before the setters attach inputs to them.
    SetInputs(m_inputs, kInputCount);
    SetCurve(curve);
    SetX(x);
}

CCaptureCurveValueParam::~CCaptureCurveValueParam()
{
    // Detaches here because m_inputs and m_curveInfoCommand are gone by the time the base
    // destructor runs.
    Disconnect();
}

void CCaptureCurveValueParam::SetCurve(IConstCaptureCurve* curve)
{
    // Must come before m_curve is overwritten, since the old curve's info is reached through it.
    Follow(m_curveInfoCommand, m_curve != nullptr ? &m_curve->GetInfo() : nullptr, nullptr);
    m_curve = curve;
    Attach(m_inputs[kCurve], curve, curve);
    // Without a curve the description keeps what it last held, and GetValue returns the default
    // from it.
    if (curve == nullptr)
        return;
    GetDescription().CopyFrom(curve->GetInfo().GetYInfo());
    Follow(m_curveInfoCommand, nullptr, &curve->GetInfo());
}

void CCaptureCurveValueParam::SetX(IConstCaptureParam* x)
{
    m_x = x;
    Attach(m_inputs[kX], x, x);
}

void CCaptureCurveValueParam::Disconnect()
{
    SetCurve(nullptr);
    SetX(nullptr);
}

double CCaptureCurveValueParam::GetValue() const
{
    if (m_curve == nullptr || m_x == nullptr)
        return GetInfo().GetDefault();
    return m_curve->GetValue().Evaluate(m_x->GetValue());
}

void CCaptureCurveValueParam::OnCurveInfoChanged()
{
    if (m_curve != nullptr)
        GetDescription().CopyFrom(m_curve->GetInfo().GetYInfo());
}

} // namespace Orvex::DataModel::Objects
