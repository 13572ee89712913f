/*
 * Supplies the arithmetic of a timed glide: Start fixes both end values and reports whether there
 * is any distance to cover, and Step writes the value for a given fraction.
 */
#include "Orvex/DataModel/Objects/CCaptureParamTimeLink.h"

#include "Orvex/Core/DefaultEqualFunctor.h"

#include <cmath>

namespace Orvex::DataModel::Objects
{

CCaptureParamTimeLink::CCaptureParamTimeLink(System::ITimerProvider& timerProvider, IConstCaptureParam* source,
                                             ICaptureParam* target)
    : TCaptureObjectTimeLink<IConstCaptureParam, ICaptureParam>(timerProvider, source, target)
{
}

bool CCaptureParamTimeLink::Start()
{
    if (GetSource() == nullptr || GetTarget() == nullptr)
        return false;
    m_from = GetTarget()->GetValue();
    m_to = GetSource()->GetValue();
    // A NaN equals only a NaN: a number to or from a NaN is a movement.
    return !Core::FloatEquals(m_from, m_to);
}

bool CCaptureParamTimeLink::Step(double fraction)
{
    ICaptureParam* target = GetTarget();
    if (target == nullptr)
        return true;
    if (Core::FloatEquals(target->GetValue(), m_to))
        return false;
    const bool direct = std::isnan(m_from) || std::isnan(m_to);
    // Computed from the fixed start, not the target's present value: from 0 to 10, a fraction of
    // 0.25 writes 2.5. Starting from a NaN, the formula would give NaN at every fraction.
    target->SetValue(direct ? m_to : m_from + (m_to - m_from) * fraction);
    return !Core::FloatEquals(target->GetValue(), m_to);
}

} // namespace Orvex::DataModel::Objects
