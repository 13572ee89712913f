#pragma once

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/Core/TOwnership.h"
#include "Orvex/DataModel/IReverse.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/DataModel/TCaptureObjectLink.h"

namespace Orvex::Math
{
class IFunction;
}

namespace Orvex::DataModel::Objects
{

// Drives one parameter from another through a mapping function, optionally
// normalised between the two ranges, reversed, or relative (the target moves
// by the mapped difference of the source). A change of the target's
// description re-runs the transfer, so a normalised link follows a new range.
// The option setters transfer at once (unless trigger on modify), also while
// the link is disabled or paused.
class CCaptureParamLink : public TCaptureObjectLink<IConstCaptureParam, ICaptureParam>, public virtual IReverse
{
public:
    explicit CCaptureParamLink(IConstCaptureParam* source = nullptr, ICaptureParam* target = nullptr);
    ~CCaptureParamLink() override;

    // With owned set the link deletes the function when it is replaced or
    // when the link goes. Null stands for the identity.
    void SetFunction(const Math::IFunction* function, bool owned);
    // The first function of the library's curve pair for the code (6 and
    // unknown codes: identity), not owned.
    void SetResponseCurve(int code);
    void SetNormalized(bool normalized);
    bool IsNormalized() const { return m_normalized; }
    // Switching relative mode on writes nothing; switching it off writes the
    // absolute mapped value.
    void SetRelative(bool relative);
    bool IsRelative() const { return m_relative; }

    void SetReverse(bool reverse) override;
    bool IsReverse() const override { return m_reverse; }
    Core::IEventProvider& GetReverseChangedEvent() const override { return m_reverseChanged; }

protected:
    void Update() override;
    void OnEnabled() override;
    void BeforeTargetChange() override;
    void AfterTargetChange() override;

private:
    double MapValue(double x) const;
    void UpdateUnlessTriggerOnModify();
    void OnTargetInfoChanged();

    Core::TOwnership<const Math::IFunction> m_function;
    bool m_reverse = false;
    mutable Core::CEventProvider m_reverseChanged;
    bool m_normalized = false;
    bool m_relative = false;
    double m_lastSourceValue = 0.0;
    Core::TCommand<CCaptureParamLink> m_targetInfoCommand;
};

} // namespace Orvex::DataModel::Objects
