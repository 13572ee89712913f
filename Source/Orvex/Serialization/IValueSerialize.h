#pragma once

namespace Orvex::Serialization
{

class IWriteDataHolder;

// Writes one model object's value through a holder.
class IValueSerialize
{
public:
    virtual bool Serialize(IWriteDataHolder& holder) const = 0;
    virtual ~IValueSerialize() = default;
};

} // namespace Orvex::Serialization
