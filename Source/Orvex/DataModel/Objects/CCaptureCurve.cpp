/*
 * Gives a new curve its first function, the caller's or an identity function.
 */
#include "Orvex/DataModel/Objects/CCaptureCurve.h"

#include "Orvex/Math/FunctionsLibrary.h"
#include "Orvex/Math/TFunction.h"

namespace Orvex::DataModel::Objects
{

CCaptureCurve::CCaptureCurve(Math::IFunction* function, bool owned)
{
    // The library instance is shared, so the fallback adopts a clone that the holder can own.
    if (function != nullptr)
        GetHolder().Adopt(function, owned);
    else
        GetHolder().Adopt(Math::TFunction<&Math::FunctionsLibrary::Identity>::GetInstance()->Clone(), true);
}

} // namespace Orvex::DataModel::Objects
