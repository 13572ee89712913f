/*
 * Wraps any callable as a serializer or a deserializer: the constructor moves the function in, and
 * the interface call runs it on the given stream and returns its bool unchanged.
 */
#pragma once

// Serializers made of a function, for one-off (nested) objects in the data
// object tests.
#include "Orvex/Serialization/IDeSerialize.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/ISerialize.h"
#include "Orvex/Serialization/IWriteDataStream.h"

#include <functional>
#include <utility>

namespace OrvexTest
{

class CFunctionSerializer : public virtual Orvex::Serialization::ISerialize
{
public:
    using Function = std::function<bool(Orvex::Serialization::IWriteDataStream&)>;

    explicit CFunctionSerializer(Function write) : m_write(std::move(write)) {}
    // Calling a std::function is allowed in a const method, even if the callable changes what it
    // captured. An empty function throws std::bad_function_call, and anything captured by
    // reference must outlive this object.
    bool SerializeTo(Orvex::Serialization::IWriteDataStream& stream) const override { return m_write(stream); }

private:
    Function m_write;
};

class CFunctionDeSerializer : public virtual Orvex::Serialization::IDeSerialize
{
public:
    using Function = std::function<bool(const Orvex::Serialization::IReadDataStream&)>;

    explicit CFunctionDeSerializer(Function read) : m_read(std::move(read)) {}
    bool DeSerializeFrom(const Orvex::Serialization::IReadDataStream& stream) override { return m_read(stream); }

private:
    Function m_read;
};

} // namespace OrvexTest
