#pragma once

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/TOwnershipWithClone.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/Math/IConstant.h"

namespace Orvex::DataModel::Objects
{

// Shows a constant (a formula parameter) as a read-only captured parameter.
// The adapter never changes its own capture state or fires its events; the
// formula object built on it fires them when its sources change.
class CConstantToCaptureParamAdapter : public virtual IConstCaptureParam
{
public:
    // Without a constant the adapter owns a constant 0 of its own.
    explicit CConstantToCaptureParamAdapter(const Math::IConstant* constant = nullptr, bool owned = false);
    ~CConstantToCaptureParamAdapter() override;

    CConstantToCaptureParamAdapter(const CConstantToCaptureParamAdapter&) = delete;
    CConstantToCaptureParamAdapter& operator=(const CConstantToCaptureParamAdapter&) = delete;

    double GetValue() const override;
    const IConstParamInfo& GetInfo() const override;
    char* GetValueAsString() const override;

    Core::IEventProvider& GetValueChangedEvent() const override;
    Core::IEventProvider& GetBeginCaptureEvent() const override;
    Core::IEventProvider& GetEndCaptureEvent() const override;
    bool IsCaptured() const override;

    // For the creator, which describes the parameter (name, range, text
    // conversion) before use. The value is the constant's whatever the range.
    CParamInfo& GetEditableInfo() { return m_info; }

protected:
    // For the formula objects derived from the adapter, which fire the events.
    Core::CEventProvider& GetValueChangedProvider() { return m_valueChanged; }
    void NotifyBeginCapture() { m_beginCapture.Notify(); }
    void NotifyEndCapture() { m_endCapture.Notify(); }

private:
    CParamInfo m_info;
    Core::TOwnershipWithClone<const Math::IConstant> m_constant;
    bool m_captured = false;
    mutable Core::CEventProvider m_valueChanged;
    mutable Core::CEventProvider m_beginCapture;
    mutable Core::CEventProvider m_endCapture;
};

} // namespace Orvex::DataModel::Objects
