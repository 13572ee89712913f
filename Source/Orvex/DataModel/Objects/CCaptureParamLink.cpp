/*
 * Carries the value of a source parameter to a target in one direction, through Update, which maps
 * it with m_function and the normalized and reverse options. The base class supplies the ends and
 * the trigger-on-modify setting, and calls back into the hooks overridden here. m_lastSourceValue
 * serves two purposes: it is the base for relative movement, and the value a trigger-on-modify
 * link compares with to decide whether anything changed.
 */
#include "Orvex/DataModel/Objects/CCaptureParamLink.h"

#include "Orvex/Core/DefaultEqualFunctor.h"
#include "Orvex/DataModel/Objects/IConstParamInfo.h"
#include "Orvex/DataModel/Objects/ParamValueMapping.h"
#include "Orvex/Math/IFunction.h"

namespace Orvex::DataModel::Objects
{

namespace
{

constexpr int kIdentityCurve = 6;

} // namespace

CCaptureParamLink::CCaptureParamLink(IConstCaptureParam* source, ICaptureParam* target)
    : TCaptureObjectLink<IConstCaptureParam, ICaptureParam>(source, target),
      m_function(ParamValueMapping::ResponseCurve(kIdentityCurve), 0),
      m_targetInfoCommand(this, &CCaptureParamLink::OnTargetInfoChanged)
{
    // The base stored the target without running this class's hooks.
    AfterTargetChange();
}

CCaptureParamLink::~CCaptureParamLink()
{
    // Called explicitly because a base destructor no longer reaches this class's overrides, and
    // m_targetInfoCommand must not stay connected once it is destroyed. The target must therefore
    // still be alive.
    BeforeTargetChange();
    m_function.Release();
}

void CCaptureParamLink::SetFunction(const Math::IFunction* function, bool owned)
{
    // Null selects the identity curve, which is not owned, whatever the owned argument says.
    if (function == nullptr)
        m_function.Set(ParamValueMapping::ResponseCurve(kIdentityCurve), 0);
    else
        m_function.Set(function, owned ? 1 : 0);
    UpdateUnlessTriggerOnModify();
}

void CCaptureParamLink::SetResponseCurve(int code)
{
    m_function.Set(ParamValueMapping::ResponseCurve(code), 0);
    UpdateUnlessTriggerOnModify();
}

void CCaptureParamLink::SetNormalized(bool normalized)
{
    if (normalized == m_normalized)
        return;
    m_normalized = normalized;
    UpdateUnlessTriggerOnModify();
}

void CCaptureParamLink::SetRelative(bool relative)
{
    if (relative == m_relative)
        return;
    m_relative = relative;
    if (!relative)
        UpdateUnlessTriggerOnModify();
}

void CCaptureParamLink::SetReverse(bool reverse)
{
    if (reverse == m_reverse)
        return;
    m_reverse = reverse;
    UpdateUnlessTriggerOnModify();
    m_reverseChanged.Notify();
}

// With trigger on modify, a new option writes nothing by itself and takes effect at the next
// transfer of a changed source value.
void CCaptureParamLink::UpdateUnlessTriggerOnModify()
{
    if (!GetTriggerOnModify())
        Update();
}

// Both ends must be set; Update checks them before calling.
double CCaptureParamLink::MapValue(double x) const
{
    return ParamValueMapping::Map(x, GetSource()->GetInfo(), GetTarget()->GetInfo(), *m_function.Get(), m_normalized,
                                  m_reverse);
}

void CCaptureParamLink::Update()
{
    IConstCaptureParam* source = GetSource();
    if (source == nullptr)
        return;
    const double value = source->GetValue();
    // A NaN equals only a NaN: a number over a NaN is a real change.
    if (GetTriggerOnModify() && Core::FloatEquals(value, m_lastSourceValue))
    {
        m_lastSourceValue = value;
        return;
    }
    ICaptureParam* target = GetTarget();
    if (target != nullptr)
    {
        if (m_relative)
        {
            const IConstParamInfo& info = target->GetInfo();
            // Both source values are mapped with the current settings: under an identity mapping,
            // a source going from 3 to 5 moves a target at 10 to 12, within the target's range.
            target->SetValue(ParamValueMapping::Shift(target->GetValue(), MapValue(value), MapValue(m_lastSourceValue),
                                                      info.GetMin(), info.GetMax()));
        }
        else
        {
            target->SetValue(MapValue(value));
        }
    }
    // Stored after the write, which still needs the old value, and also without a target, so a
    // relative link given one later does not replay earlier movements.
    m_lastSourceValue = value;
}

void CCaptureParamLink::OnEnabled()
{
    // An enabled relative link never jumps: its first transfer adds nothing.
    if (GetSource() != nullptr)
        m_lastSourceValue = GetSource()->GetValue();
}

void CCaptureParamLink::BeforeTargetChange()
{
    if (GetTarget() != nullptr)
        GetTarget()->GetInfo().GetEventProvider().DisconnectAll(&m_targetInfoCommand);
}

void CCaptureParamLink::AfterTargetChange()
{
    if (GetTarget() != nullptr)
        GetTarget()->GetInfo().GetEventProvider().Connect(m_targetInfoCommand);
}

// Goes through the inherited source-change path instead of calling Update directly, as the option
// setters do.
void CCaptureParamLink::OnTargetInfoChanged()
{
    if (!GetTriggerOnModify())
        OnSourceChanged();
}

} // namespace Orvex::DataModel::Objects
