/*
 * Describes an audio bus by its object info plus a channel offset and a channels count. Other code
 * reads the two numbers through IBusInfo, and a copy can be taken either from another CBusInfo or
 * from any IBusInfo. The constructor and the setters store the numbers as given, negative ones
 * included.
 */
#pragma once

#include "Orvex/Audio/DSP/IBusInfo.h"
#include "Orvex/DataModel/CObjectInfo.h"

#include <cstdint>

namespace Orvex::Audio::DSP
{

class CBusInfo : public DataModel::CObjectInfo, public virtual IBusInfo
{
public:
    using DataModel::CObjectInfo::CopyFrom;
    using DataModel::CObjectInfo::operator=;

    explicit CBusInfo(std::int32_t channelsCount = 0, const char* name = nullptr, std::int32_t channelOffset = 0)
        : DataModel::CObjectInfo(name), m_channelOffset(channelOffset), m_channelsCount(channelsCount)
    {
    }
    CBusInfo(const CBusInfo& other) = default;
    CBusInfo& operator=(const CBusInfo& other)
    {
        DataModel::CObjectInfo::operator=(other);
        m_channelOffset = other.m_channelOffset;
        m_channelsCount = other.m_channelsCount;
        return *this;
    }

    std::int32_t GetChannelOffset() const override { return m_channelOffset; }
    std::int32_t GetChannelsCount() const override { return m_channelsCount; }
    void SetChannelOffset(std::int32_t offset) { m_channelOffset = offset; }
    void SetChannelsCount(std::int32_t count) { m_channelsCount = count; }

    // The object info, then the offset and the channels count.
    void CopyFrom(const IBusInfo& other)
    {
        // The base copies only the object info, so both numbers must follow here; a field added to
        // this class needs a line here and in operator=.
        DataModel::CObjectInfo::CopyFrom(other);
        m_channelOffset = other.GetChannelOffset();
        m_channelsCount = other.GetChannelsCount();
    }

private:
    std::int32_t m_channelOffset;
    std::int32_t m_channelsCount;
};

} // namespace Orvex::Audio::DSP
