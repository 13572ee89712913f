#pragma once

#include "Orvex/DataModel/CurveCaptureKind.h"
#include "Orvex/DataModel/TCaptureObjectLink.h"

namespace Orvex::DataModel::Objects
{

// Copies one model curve into another; the target keeps its own copy.
class CCaptureCurveLink : public TCaptureObjectLink<IConstCaptureCurve, ICaptureCurve>
{
public:
    explicit CCaptureCurveLink(IConstCaptureCurve* source = nullptr, ICaptureCurve* target = nullptr)
        : TCaptureObjectLink<IConstCaptureCurve, ICaptureCurve>(source, target)
    {
    }
};

} // namespace Orvex::DataModel::Objects
