/*
 * Reads the two head values of a typed-pointer record only to learn whether they can be read,
 * keeps the outcomes as flags and drops the values.
 */
#include "Orvex/Serialization/CTypeDeSerializerTester.h"

#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/TypedPointerContent.h"

namespace Orvex::Serialization
{

bool CTypeDeSerializerTester::DeSerializeFrom(const IReadDataStream& stream)
{
    m_incremental = stream.IsIncremental();
    m_ran = true;
    if (!m_incremental)
        return true;

    bool isNull = false;
    m_hasIsNull = stream.ReadBool(TypedPointerContent::kIsNullName, isNull);
    char* type = nullptr;
    m_hasType = stream.ReadString(TypedPointerContent::kTypeName, type);
    // After a failed read type may still be null, for which delete[] does nothing.
    delete[] type;
    return true;
}

} // namespace Orvex::Serialization
