/*
 * Does nothing beyond handing the lock to the base template.
 */
#include "Orvex/DataModel/Objects/CMTCaptureString.h"

namespace Orvex::DataModel::Objects
{

CMTCaptureString::CMTCaptureString(Core::ILock* lock) : TCaptureObject(lock) {}

} // namespace Orvex::DataModel::Objects
