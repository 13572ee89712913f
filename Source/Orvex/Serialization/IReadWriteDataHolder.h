/*
 * Joins the reader and writer of one unnamed value into a single interface.
 */
#pragma once

#include "Orvex/Serialization/IReadDataHolder.h"
#include "Orvex/Serialization/IWriteDataHolder.h"

namespace Orvex::Serialization
{

class IReadWriteDataHolder : public virtual IReadDataHolder, public virtual IWriteDataHolder
{
};

} // namespace Orvex::Serialization
