/*
 * Lets a memory data object act as a serializer by delegating to its WriteValuesTo.
 */
#include "Orvex/Serialization/CMemDataObjectWriter.h"

#include "Orvex/Serialization/CMemDataObject.h"

namespace Orvex::Serialization
{

bool CMemDataObjectWriter::SerializeTo(IWriteDataStream& stream) const
{
    return m_object != nullptr && m_object->WriteValuesTo(stream);
}

} // namespace Orvex::Serialization
