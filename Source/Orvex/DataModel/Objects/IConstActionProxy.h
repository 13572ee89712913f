#pragma once

#include "Orvex/DataModel/IProxyValueUpdate.h"
#include "Orvex/DataModel/Objects/IConstAction.h"

namespace Orvex::DataModel::Objects
{

// An action reached through a proxy, with the proxy's update side.
class IConstActionProxy : public virtual IConstAction, public virtual IProxyValueUpdate
{
};

} // namespace Orvex::DataModel::Objects
