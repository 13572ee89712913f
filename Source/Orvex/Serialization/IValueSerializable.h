/*
 * Pairs writing and reading of one model object's value behind a single interface.
 */
#pragma once

#include "Orvex/Serialization/IValueDeSerialize.h"
#include "Orvex/Serialization/IValueSerialize.h"

namespace Orvex::Serialization
{

class IValueSerializable : public virtual IValueSerialize, public virtual IValueDeSerialize
{
};

} // namespace Orvex::Serialization
