#pragma once

#include "Orvex/Core/IDisconnect.h"
#include "Orvex/DataModel/Objects/IAction.h"

namespace Orvex::DataModel::Objects
{

// An action around a command that can be cut from it.
class IConstActionWrapper : public virtual IAction, public virtual Core::IDisconnect
{
};

} // namespace Orvex::DataModel::Objects
