/*
 * Forwards a write to the target's thread and returns its outcome.
 */
#include "Orvex/DataModel/Objects/CValueSerializeProxy.h"

#include "Orvex/DataModel/TargetThreadCall.h"

namespace Orvex::DataModel::Objects
{

bool CValueSerializeProxy::Serialize(Serialization::IWriteDataHolder& holder) const
{
    // Starts false so that a call that never ran reports failure.
    bool result = false;
    RunOnTargetThread(m_invoker, [&] { result = m_target.Serialize(holder); });
    return result;
}

} // namespace Orvex::DataModel::Objects
