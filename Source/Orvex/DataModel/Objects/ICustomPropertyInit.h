#pragma once

#include "Orvex/Core/TIArgCommand.h"
#include "Orvex/DataModel/Core/TIConnect.h"

namespace Orvex::DataModel::Objects
{

class IConstCustomPropertyInfo;
class IDynamicPropertyValue;

// Prepares each new value object of one custom property before the property
// takes it: Connect receives the property's info once, Execute each new value.
// Execute does not take the value over.
class ICustomPropertyInit : public virtual Core::TIConnect<const IConstCustomPropertyInfo>,
                            public virtual Core::TIArgCommand<IDynamicPropertyValue*>
{
};

} // namespace Orvex::DataModel::Objects
