#pragma once

#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/DataModel/StringCaptureKind.h"
#include "Orvex/Serialization/IValueSerialize.h"
#include "Orvex/Serialization/IWriteDataHolder.h"

#include <type_traits>

namespace Orvex::Serialization
{

// Writes the value of a parameter (IConstCaptureParam, as a double) or of a
// string (IConstCaptureString, as a text) as one unnamed value. The object is
// not owned and must outlive the writer.
template <typename TObject>
class ModelValueSerializer : public virtual IValueSerialize
{
    static_assert(std::is_same_v<typename TObject::ValueType, double> ||
                      std::is_same_v<typename TObject::ValueType, const char*>,
                  "ModelValueSerializer handles parameters and strings");

public:
    explicit ModelValueSerializer(const TObject* object) : m_object(object) {}

    bool Serialize(IWriteDataHolder& holder) const override
    {
        if (m_object == nullptr)
            return false;
        if constexpr (std::is_same_v<typename TObject::ValueType, double>)
        {
            return holder.WriteDouble(m_object->GetValue());
        }
        else
        {
            const char* text = m_object->GetValue();
            return holder.WriteString(text != nullptr ? text : "");
        }
    }

private:
    const TObject* m_object;
};

} // namespace Orvex::Serialization
