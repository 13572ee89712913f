#pragma once

#include "Orvex/Serialization/CStdContainerNames.h"
#include "Orvex/Serialization/ISerialize.h"
#include "Orvex/Serialization/IWriteDataStream.h"
#include "Orvex/Serialization/TStdContainerElement.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <list>

namespace Orvex::Serialization
{

// Writes a list as prefix + "Count" (int) and one value per element under
// prefix + index, with the element's own kind (TStdContainerElement). With the
// prefix "id", two texts give idCount = 2, id0 and id1. The list is not owned
// and must outlive the serializer.
template <typename T>
class TStdContainerSerializer : public virtual ISerialize
{
public:
    TStdContainerSerializer(const std::list<T>& list, const char* prefix) : m_list(&list), m_names(prefix) {}

    // The AND of all writes; every element is attempted even after a failure.
    // False without writing when the list has more than INT32_MAX elements.
    bool SerializeTo(IWriteDataStream& stream) const override
    {
        if (m_list->size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
            return false;
        bool result = stream.WriteInt(m_names.CountName().GetString(), static_cast<std::int32_t>(m_list->size()));
        std::size_t index = 0;
        for (const T& element : *m_list)
        {
            result = TStdContainerElement<T>::Write(stream, m_names.ItemName(index).GetString(), element) && result;
            ++index;
        }
        return result;
    }

private:
    const std::list<T>* m_list;
    CStdContainerNames m_names;
};

} // namespace Orvex::Serialization
