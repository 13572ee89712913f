#pragma once

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/TOwnership.h"
#include "Orvex/DataModel/IReverse.h"
#include "Orvex/DataModel/Objects/ParamCombinations.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/DataModel/TMultipleCaptureObjectLink.h"

namespace Orvex::Math
{
class IFunction;
}

namespace Orvex::DataModel::Objects
{

// Combines many parameters into many: the combination (max, mean, order
// tests ...) of the source values, optionally normalised by each source's
// range, goes through the mapping function (limited to [0, 1] and placed in
// each target's range when normalised; 1 - y when reversed). Trigger
// thresholds keep a source outside them from writing, and make a full update
// write only the targets outside them.
class CMultipleCaptureParamLink : public TMultipleCaptureObjectLink<IConstCaptureParam, ICaptureParam>,
                                  public virtual IReverse
{
public:
    CMultipleCaptureParamLink();
    ~CMultipleCaptureParamLink() override;

    void SetCombination(ParamCombinations::Function combination);
    // Null stands for the identity; with owned set the link deletes it.
    void SetFunction(const Math::IFunction* function, bool owned);
    void SetResponseCurve(int code);
    void SetNormalized(bool normalized);
    bool IsNormalized() const { return m_normalized; }

    void SetReverse(bool reverse) override;
    bool IsReverse() const override { return m_reverse; }
    Core::IEventProvider& GetReverseChangedEvent() const override { return m_reverseChanged; }

    void SetTriggerMinimum(double minimum) { m_triggerMinimum = minimum; }
    void SetHasTriggerMinimum(bool has) { m_hasTriggerMinimum = has; }
    void SetTriggerMaximum(double maximum) { m_triggerMaximum = maximum; }
    void SetHasTriggerMaximum(bool has) { m_hasTriggerMaximum = has; }

    // The combined, mapped value in [0, 1] (normalised) or in value units;
    // only meaningful with at least one source.
    double ComputeValue() const;

protected:
    void Update(IConstCaptureParam* source) override;

private:
    bool PassesTrigger(const IConstCaptureParam* param) const;

    Core::TOwnership<const Math::IFunction> m_function;
    bool m_reverse = false;
    ParamCombinations::Function m_combination;
    mutable Core::CEventProvider m_reverseChanged;
    bool m_normalized = false;
    double m_triggerMinimum = 0.0;
    double m_triggerMaximum = 0.0;
    bool m_hasTriggerMinimum = false;
    bool m_hasTriggerMaximum = false;
};

} // namespace Orvex::DataModel::Objects
