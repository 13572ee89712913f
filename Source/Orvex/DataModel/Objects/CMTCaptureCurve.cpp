/*
 * Starts the capture object with its own clone of the identity function, leaving the shared
 * instance out of the holder.
 */
#include "Orvex/DataModel/Objects/CMTCaptureCurve.h"

#include "Orvex/Math/FunctionsLibrary.h"
#include "Orvex/Math/TFunction.h"

namespace Orvex::DataModel::Objects
{

CMTCaptureCurve::CMTCaptureCurve(Core::ILock* lock) : TCaptureObject(lock)
{
    GetHolder().Adopt(Math::TFunction<&Math::FunctionsLibrary::Identity>::GetInstance()->Clone(), true);
}

} // namespace Orvex::DataModel::Objects
