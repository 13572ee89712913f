/*
 * Only construction is needed here: it forwards the lock to the base.
 */
#include "Orvex/DataModel/Objects/CMTCaptureSurface.h"

namespace Orvex::DataModel::Objects
{

CMTCaptureSurface::CMTCaptureSurface(Core::ILock* lock) : TCaptureObject(lock) {}

} // namespace Orvex::DataModel::Objects
