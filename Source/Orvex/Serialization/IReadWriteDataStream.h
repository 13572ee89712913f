#pragma once

#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IWriteDataStream.h"

namespace Orvex::Serialization
{

// Implemented by every data object.
class IReadWriteDataStream : public virtual IReadDataStream, public virtual IWriteDataStream
{
public:
    // Both bases declare it; restated so that calls through this interface
    // are not ambiguous. One implementation serves both.
    const Containers::IConstNamedAttributes* GetAttributes() const override = 0;
};

} // namespace Orvex::Serialization
