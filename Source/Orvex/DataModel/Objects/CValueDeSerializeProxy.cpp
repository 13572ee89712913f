/*
 * Forwards a read to the target's thread and returns its outcome.
 */
#include "Orvex/DataModel/Objects/CValueDeSerializeProxy.h"

#include "Orvex/DataModel/TargetThreadCall.h"

namespace Orvex::DataModel::Objects
{

bool CValueDeSerializeProxy::DeSerialize(const Serialization::IReadDataHolder& holder)
{
    // Starts false so that a call that never ran reports failure.
    bool result = false;
    RunOnTargetThread(m_invoker, [&] { result = m_target.DeSerialize(holder); });
    return result;
}

} // namespace Orvex::DataModel::Objects
