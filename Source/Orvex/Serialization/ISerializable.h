/*
 * Lets one object both write its state to a stream and restore it.
 */
#pragma once

#include "Orvex/Serialization/IDeSerialize.h"
#include "Orvex/Serialization/ISerialize.h"

namespace Orvex::Serialization
{

class ISerializable : public virtual ISerialize, public virtual IDeSerialize
{
};

} // namespace Orvex::Serialization
