#pragma once

#include "Orvex/Serialization/CStdContainerNames.h"
#include "Orvex/Serialization/IDeSerialize.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/TStdContainerElement.h"
#include "Orvex/Serialization/TVectorDeSerializer.h"

#include <cstdint>

namespace Orvex::Serialization
{

// Reads the form TVectorSerializer writes into a dynamic vector, taking the
// saved count as the vector's new size. The vector is not owned and must
// outlive the reader.
template <typename TVector>
class TDynamicVectorDeSerializer : public virtual IDeSerialize
{
public:
    using ElementType = typename TVector::ElementType;

    TDynamicVectorDeSerializer(TVector& vector, const char* prefix)
        : m_vector(&vector), m_names(prefix), m_prefix(prefix)
    {
    }

    // With the count present: the vector takes that size (shrinking allowed;
    // elements it gains start as ElementType()) and the elements are read as
    // TVectorDeSerializer reads them, which gives the result. The count is
    // checked against the data first: a negative count, or one that announces
    // an element beyond the current size that the stream does not hold, fails
    // with the vector unchanged, so a corrupt count never sizes anything.
    // Without the count: false; on an incremental stream the current elements
    // are read in place all the same.
    bool DeSerializeFrom(const IReadDataStream& stream) override
    {
        std::int32_t count = 0;
        if (!stream.ReadInt(m_names.CountName().GetString(), count))
        {
            if (stream.IsIncremental())
                TVectorDeSerializer<TVector>(*m_vector, m_prefix.GetString()).DeSerializeFrom(stream);
            return false;
        }
        if (count < 0)
            return false;
        const std::int32_t previous = m_vector->GetCount();
        for (std::int32_t i = previous; i < count; ++i)
        {
            if (!TStdContainerElement<ElementType>::Probe(stream,
                                                          m_names.ItemName(static_cast<std::size_t>(i)).GetString()))
                return false;
        }
        m_vector->SetSize(count, true);
        for (std::int32_t i = previous; i < count; ++i)
            (*m_vector)[i] = ElementType();
        return TVectorDeSerializer<TVector>(*m_vector, m_prefix.GetString()).DeSerializeFrom(stream);
    }

private:
    TVector* m_vector;
    CStdContainerNames m_names;
    Core::CCharString m_prefix;
};

} // namespace Orvex::Serialization
