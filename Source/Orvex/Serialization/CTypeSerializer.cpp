/*
 * Writes a pointer as a null flag, a class GUID and a nested object, in that order, stopping at
 * the first write that fails.
 */
#include "Orvex/Serialization/CTypeSerializer.h"

#include "Orvex/Serialization/ITypeSerializable.h"
#include "Orvex/Serialization/IWriteDataStream.h"
#include "Orvex/Serialization/TypedPointerContent.h"

namespace Orvex::Serialization
{

bool CTypeSerializer::SerializeTo(IWriteDataStream& stream) const
{
    if (!stream.WriteBool(TypedPointerContent::kIsNullName, m_object == nullptr))
        return false;
    if (m_object == nullptr)
        return true;
    const char* classGUID = m_object->GetClassGUID();
    if (classGUID == nullptr)
        return true;
    if (!stream.WriteString(TypedPointerContent::kTypeName, classGUID))
        return false;
    const ISerialize& content = *m_object;
    // The name of the content is derived from the class GUID, which is why "type" is written
    // before it.
    return stream.WriteObject(TypedPointerContent::EncodedName(classGUID).GetString(), content);
}

} // namespace Orvex::Serialization
