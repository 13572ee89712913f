#pragma once

#include "Orvex/DataModel/IConstObjectInfo.h"

#include <cstdint>

namespace Orvex::Audio::DSP
{

// A bus: consecutive channels of one side of an I/O configuration.
class IBusInfo : public virtual DataModel::IConstObjectInfo
{
public:
    // Index of the bus's first channel among the channels of its side.
    virtual std::int32_t GetChannelOffset() const = 0;
    virtual std::int32_t GetChannelsCount() const = 0;
};

} // namespace Orvex::Audio::DSP
