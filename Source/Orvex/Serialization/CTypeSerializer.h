#pragma once

#include "Orvex/Serialization/ISerialize.h"

namespace Orvex::Serialization
{

class ITypeSerializable;

// Writes a typed pointer: the bool "isNull"; for an object, the string "type"
// (its class GUID) and its own values in the content sub-object
// (TypedPointerContent). Built around the object's ITypeSerializable part, or
// around nothing; the object is not owned and must outlive the writer.
class CTypeSerializer : public virtual ISerialize
{
public:
    explicit CTypeSerializer(const ITypeSerializable* object = nullptr) : m_object(object) {}

    // False as soon as "isNull" or "type" cannot be written (what was written
    // stays); otherwise the result of writing the content. An object without
    // class GUID is written as "isNull" false alone.
    bool SerializeTo(IWriteDataStream& stream) const override;

    const ITypeSerializable* GetObject() const { return m_object; }

private:
    const ITypeSerializable* m_object;
};

} // namespace Orvex::Serialization
