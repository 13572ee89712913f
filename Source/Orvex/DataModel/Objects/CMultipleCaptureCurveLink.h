#pragma once

#include "Orvex/DataModel/CurveCaptureKind.h"
#include "Orvex/DataModel/TMultipleCaptureObjectLink.h"
#include "Orvex/Math/IFunction.h"
#include "Orvex/Math/TNFunctionsAggregate.h"

#include <memory>

namespace Orvex::Math
{
class IFunctionsOperationCreator;
}

namespace Orvex::DataModel::Objects
{

// Combines many curves into many through an n-ary function operation (a sum
// unless set otherwise): each update fills the operation with copies of the
// source curves, hands it to the targets (which keep their own copies), and
// empties it again.
class CMultipleCaptureCurveLink : public TMultipleCaptureObjectLink<IConstCaptureCurve, ICaptureCurve>
{
public:
    CMultipleCaptureCurveLink();
    ~CMultipleCaptureCurveLink() override;

    // Replaces the operation by a new one from the creator, which the caller
    // keeps; a null creator changes nothing.
    void SetOperation(const Math::IFunctionsOperationCreator* creator);
    const Math::TNFunctionsAggregate<Math::IFunction>& GetOperation() const { return *m_operation; }

protected:
    void Update(IConstCaptureCurve* source) override;

private:
    std::unique_ptr<Math::TNFunctionsAggregate<Math::IFunction>> m_operation;
};

} // namespace Orvex::DataModel::Objects
