#pragma once

#include "Orvex/Serialization/CStdContainerNames.h"
#include "Orvex/Serialization/ISerialize.h"
#include "Orvex/Serialization/IWriteDataStream.h"
#include "Orvex/Serialization/TStdContainerElement.h"

#include <cstdint>

namespace Orvex::Serialization
{

// Writes a dynamic vector (TDynamicVector) as prefix + "Count" (int) and one
// value per element under prefix + index in decimal, from 0, with the
// element's own kind (TStdContainerElement: doubles as doubles, serialisable
// objects as sub-objects). The vector is not owned and must outlive the
// writer.
template <typename TVector>
class TVectorSerializer : public virtual ISerialize
{
public:
    using ElementType = typename TVector::ElementType;

    TVectorSerializer(const TVector& vector, const char* prefix) : m_vector(&vector), m_names(prefix) {}

    // True only when every write succeeded; every element is attempted.
    bool SerializeTo(IWriteDataStream& stream) const override
    {
        const std::int32_t count = m_vector->GetCount();
        bool result = stream.WriteInt(m_names.CountName().GetString(), count);
        for (std::int32_t i = 0; i < count; ++i)
        {
            const bool written = TStdContainerElement<ElementType>::Write(
                stream, m_names.ItemName(static_cast<std::size_t>(i)).GetString(), (*m_vector)[i]);
            result = written && result;
        }
        return result;
    }

private:
    const TVector* m_vector;
    CStdContainerNames m_names;
};

} // namespace Orvex::Serialization
