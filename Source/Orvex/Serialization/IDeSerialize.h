#pragma once

namespace Orvex::Serialization
{

class IReadDataStream;

// An object that reads its state back from a data stream. On an incremental
// stream (IsIncremental) a missing value means "unchanged": the object keeps
// what it holds and does not fail for it.
class IDeSerialize
{
public:
    virtual bool DeSerializeFrom(const IReadDataStream& stream) = 0;
    virtual ~IDeSerialize() = default;
};

} // namespace Orvex::Serialization
