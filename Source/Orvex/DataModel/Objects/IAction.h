/*
 * Joins IConstAction with Core::IEnable and adds no members of its own.
 */
#pragma once

#include "Orvex/Core/IEnable.h"
#include "Orvex/DataModel/Objects/IConstAction.h"

namespace Orvex::DataModel::Objects
{

class IAction : public virtual IConstAction, public virtual Core::IEnable
{
};

} // namespace Orvex::DataModel::Objects
