#pragma once

#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/DataModel/Serialization/ModelValueSerializer.h"
#include "Orvex/DataModel/StringCaptureKind.h"
#include "Orvex/DataModel/TIConstCaptureObject.h"
#include "Orvex/Serialization/IReadDataHolder.h"
#include "Orvex/Serialization/IValueSerializable.h"

#include <type_traits>

namespace Orvex::Serialization
{

// Reads back what ModelValueSerializer wrote, for a parameter (ICaptureParam)
// or a string (ICaptureString). A value missing from a full stream resets the
// object to its info's default and fails; missing from an incremental stream
// it leaves the object as it is and succeeds. The object is not owned.
template <typename TObject>
class ModelValueDeSerializer
    : public ModelValueSerializer<
          DataModel::TIConstCaptureObject<typename TObject::ValueType, typename TObject::InfoType>>,
      public virtual IValueSerializable
{
    using ValueType = typename TObject::ValueType;
    using InfoType = typename TObject::InfoType;
    using Writer = ModelValueSerializer<DataModel::TIConstCaptureObject<ValueType, InfoType>>;

public:
    explicit ModelValueDeSerializer(TObject* object) : Writer(object), m_object(object) {}

    bool Serialize(IWriteDataHolder& holder) const override { return Writer::Serialize(holder); }

    bool DeSerialize(const IReadDataHolder& holder) override
    {
        if (m_object == nullptr)
            return false;
        if constexpr (std::is_same_v<ValueType, double>)
        {
            double value = 0.0;
            if (holder.ReadDouble(value))
            {
                m_object->SetValue(value);
                return true;
            }
        }
        else
        {
            char* text = nullptr;
            if (holder.ReadString(text))
            {
                m_object->SetValue(text != nullptr ? text : "");
                delete[] text;
                return true;
            }
        }
        const bool incremental = holder.IsIncremental();
        if (!incremental)
            m_object->SetValue(DataModel::TCaptureKind<InfoType>::GetDefault(m_object->GetInfo()));
        return incremental;
    }

private:
    TObject* m_object;
};

} // namespace Orvex::Serialization
