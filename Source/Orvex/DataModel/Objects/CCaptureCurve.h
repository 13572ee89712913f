#pragma once

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/DataModel/CurveCaptureKind.h"
#include "Orvex/DataModel/Objects/CCurveInfo.h"
#include "Orvex/DataModel/TCaptureObject.h"

namespace Orvex::DataModel::Objects
{

// A model object holding a function of one variable. SetValue keeps an owned
// clone; a different object that computes the same thing is still a change.
class CCaptureCurve : public TCaptureObject<IConstCurveInfo, CCurveInfo, Core::CEventProvider>
{
public:
    // Takes the function pointer itself with the given ownership; without one
    // the curve holds its own y = x.
    explicit CCaptureCurve(Math::IFunction* function = nullptr, bool owned = true);
};

} // namespace Orvex::DataModel::Objects
