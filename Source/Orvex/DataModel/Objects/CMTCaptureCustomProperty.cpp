/*
 * Only hands the lock to the capture base, which supplies the behavior.
 */
#include "Orvex/DataModel/Objects/CMTCaptureCustomProperty.h"

namespace Orvex::DataModel::Objects
{

CMTCaptureCustomProperty::CMTCaptureCustomProperty(Core::ILock* lock) : TCaptureObject(lock) {}

} // namespace Orvex::DataModel::Objects
