#pragma once

#include "Orvex/Serialization/IDeSerialize.h"
#include "Orvex/Serialization/ISerialize.h"

#include <cstdint>
#include <cstdio>

namespace Orvex::Audio::DSP
{

// A serialiser that runs a callable on the sub-object's stream; lets a writer
// nest named objects without a class per level.
template <typename TWrite>
class TSerializeCall : public Serialization::ISerialize
{
public:
    explicit TSerializeCall(TWrite write) : m_write(write) {}
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override { return m_write(stream); }

private:
    TWrite m_write;
};

// The reading counterpart.
template <typename TRead>
class TDeSerializeCall : public Serialization::IDeSerialize
{
public:
    explicit TDeSerializeCall(TRead read) : m_read(read) {}
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override { return m_read(stream); }

private:
    TRead m_read;
};

// A stored item name: the prefix followed by the decimal index.
class CItemName
{
public:
    CItemName(const char* prefix, std::int64_t index, const char* suffix = "")
    {
        std::snprintf(m_text, sizeof m_text, "%s%lld%s", prefix, static_cast<long long>(index), suffix);
    }
    const char* Get() const { return m_text; }

private:
    char m_text[96];
};

} // namespace Orvex::Audio::DSP
