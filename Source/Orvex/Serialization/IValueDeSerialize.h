#pragma once

namespace Orvex::Serialization
{

class IReadDataHolder;

// Reads one model object's value back through a holder.
class IValueDeSerialize
{
public:
    virtual bool DeSerialize(const IReadDataHolder& holder) = 0;
    virtual ~IValueDeSerialize() = default;
};

} // namespace Orvex::Serialization
