#pragma once

#include "Orvex/Serialization/CStdContainerNames.h"
#include "Orvex/Serialization/IDeSerialize.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/TStdContainerElement.h"

#include <cstdint>

namespace Orvex::Serialization
{

// Reads the elements that a dynamic vector already has, in place, from
// prefix + index (the form TVectorSerializer writes); the saved count is not
// read. The vector is not owned and must outlive the reader.
template <typename TVector>
class TVectorDeSerializer : public virtual IDeSerialize
{
public:
    using ElementType = typename TVector::ElementType;

    TVectorDeSerializer(TVector& vector, const char* prefix) : m_vector(&vector), m_names(prefix) {}

    // True when every element was read, or on an incremental stream, where a
    // missing element keeps its value. An empty vector succeeds.
    bool DeSerializeFrom(const IReadDataStream& stream) override
    {
        bool result = true;
        const std::int32_t count = m_vector->GetCount();
        for (std::int32_t i = 0; i < count; ++i)
        {
            const bool read = TStdContainerElement<ElementType>::Read(
                stream, m_names.ItemName(static_cast<std::size_t>(i)).GetString(), (*m_vector)[i]);
            result = read && result;
        }
        return result || stream.IsIncremental();
    }

private:
    TVector* m_vector;
    CStdContainerNames m_names;
};

} // namespace Orvex::Serialization
