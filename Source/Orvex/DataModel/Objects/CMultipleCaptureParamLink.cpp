/*
 * Reduces the source parameters to one number and writes it to the targets. Update first checks
 * the changed source against the trigger limits, then ComputeValue combines the sources, runs the
 * response function and applies clamping and reversal, and last the targets take the result,
 * scaled to their own ranges in normalised mode. The setters change one stage of this path and
 * then call UpdateForOption so that the targets can follow.
 */
#include "Orvex/DataModel/Objects/CMultipleCaptureParamLink.h"

#include "Orvex/Containers/TStdConstIterator.h"
#include "Orvex/Core/TValue.h"
#include "Orvex/DataModel/Objects/IConstParamInfo.h"
#include "Orvex/DataModel/Objects/ParamValueMapping.h"
#include "Orvex/Math/IFunction.h"

#include <memory>
#include <vector>

namespace Orvex::DataModel::Objects
{

namespace
{

constexpr int kIdentityCurve = 6;

using Link = TMultipleCaptureObjectLink<IConstCaptureParam, ICaptureParam>;

struct SItemToValue
{
    // A parameter is itself a value source, so raw mode reads the sources directly, without
    // copies.
    const Core::TIConstValue<double>* operator()(const std::unique_ptr<Link::SSourceItem>& item) const
    {
        return item->source;
    }
};

using NormalizedValues = std::vector<std::unique_ptr<Core::TValue<double>>>;

struct SNormalizedToValue
{
    const Core::TIConstValue<double>* operator()(const std::unique_ptr<Core::TValue<double>>& value) const
    {
        return value.get();
    }
};

double NormalizedValueOf(const IConstCaptureParam& param)
{
    const IConstParamInfo& info = param.GetInfo();
    return ParamValueMapping::Normalize(param.GetValue(), info.GetMin(), info.GetMax());
}

} // namespace

CMultipleCaptureParamLink::CMultipleCaptureParamLink()
    : m_function(ParamValueMapping::ResponseCurve(kIdentityCurve), 0), m_combination(&ParamCombinations::Max)
{
}

CMultipleCaptureParamLink::~CMultipleCaptureParamLink() = default;

void CMultipleCaptureParamLink::SetCombination(ParamCombinations::Function combination)
{
    m_combination = combination;
    UpdateForOption();
}

void CMultipleCaptureParamLink::SetFunction(const Math::IFunction* function, bool owned)
{
    if (function == nullptr)
        m_function.Set(ParamValueMapping::ResponseCurve(kIdentityCurve), 0);
    else
        m_function.Set(function, owned ? 1 : 0);
    UpdateForOption(true);
}

void CMultipleCaptureParamLink::SetResponseCurve(int code)
{
    m_function.Set(ParamValueMapping::ResponseCurve(code), 0);
    UpdateForOption();
}

void CMultipleCaptureParamLink::SetNormalized(bool normalized)
{
    if (normalized == m_normalized)
        return;
    m_normalized = normalized;
    UpdateForOption();
}

void CMultipleCaptureParamLink::SetReverse(bool reverse)
{
    if (reverse == m_reverse)
        return;
    m_reverse = reverse;
    UpdateForOption();
    // Comes after the update, so listeners hear of the change once UpdateForOption has run.
    m_reverseChanged.Notify();
}

bool CMultipleCaptureParamLink::PassesTrigger(const IConstCaptureParam* param) const
{
    if (param == nullptr)
        return true;
    // In normalised mode the limits are compared on the 0 to 1 scale. Both ends pass: with limits
    // 0.2 and 0.8, values of 0.2 and 0.8 go through and 0.9 does not.
    const double value = m_normalized ? NormalizedValueOf(*param) : param->GetValue();
    // Written so that a NaN fails the minimum.
    if (m_hasTriggerMinimum && !(value >= m_triggerMinimum))
        return false;
    if (m_hasTriggerMaximum && value > m_triggerMaximum)
        return false;
    return true;
}

// Normalised example: sources at 0.25 and 0.6 combine under Max to 0.6, an identity curve leaves
// 0.6, and reversal gives 0.4; Update writes that to a target ranging from 0 to 200 as 80.
double CMultipleCaptureParamLink::ComputeValue() const
{
    double combined = 0.0;
    if (m_normalized)
    {
        NormalizedValues values;
        values.reserve(GetSources().size());
        for (const auto& item : GetSources())
            values.push_back(std::make_unique<Core::TValue<double>>(NormalizedValueOf(*item->source)));
        Containers::TStdConstIterator<Core::TIConstValue<double>, NormalizedValues, SNormalizedToValue> iterator(
            values);
        combined = m_combination(iterator);
    }
    else
    {
        Containers::TStdConstIterator<Core::TIConstValue<double>, Sources, SItemToValue> iterator(GetSources());
        combined = m_combination(iterator);
    }

    double y = m_function.Get()->Evaluate(combined);
    if (m_normalized)
        y = y < 0.0 ? 0.0 : (y > 1.0 ? 1.0 : y);
    if (m_reverse)
        y = 1.0 - y;
    return y;
}

void CMultipleCaptureParamLink::Update(IConstCaptureParam* source)
{
    if (!PassesTrigger(source))
        return;
    if (GetSources().empty() || m_combination == nullptr)
        return;
    const double y = ComputeValue();
    const bool thresholds = m_hasTriggerMinimum || m_hasTriggerMaximum;
    for (ICaptureParam* target : GetTargets())
    {
        if (IsSame(target, source))
            continue;
        // With a null source and limits set, only targets outside the limits are written. With a
        // minimum of 0.5, a target at 0.7 keeps its value and one at 0.2 takes the result.
        if (source == nullptr && thresholds && PassesTrigger(target))
            continue;
        if (m_normalized)
        {
            const IConstParamInfo& info = target->GetInfo();
            target->SetValue(info.GetMin() + y * (info.GetMax() - info.GetMin()));
        }
        else
        {
            target->SetValue(y);
        }
    }
}

} // namespace Orvex::DataModel::Objects
