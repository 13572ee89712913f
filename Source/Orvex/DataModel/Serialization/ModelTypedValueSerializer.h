#pragma once

#include "Orvex/DataModel/CurveCaptureKind.h"
#include "Orvex/DataModel/CustomPropertyCaptureKind.h"
#include "Orvex/DataModel/Objects/IDynamicPropertyValue.h"
#include "Orvex/DataModel/SurfaceCaptureKind.h"
#include "Orvex/Math/IBinaryFunction.h"
#include "Orvex/Math/IFunction.h"
#include "Orvex/Serialization/CTypeSerializer.h"
#include "Orvex/Serialization/IValueSerialize.h"
#include "Orvex/Serialization/IWriteDataHolder.h"

#include <type_traits>

namespace Orvex::Serialization
{

// Writes the value of a curve, surface or custom property (IConstCaptureCurve,
// IConstCaptureSurface, IConstCaptureCustomProperty) as a typed-pointer record
// in one object value. The object is not owned and must outlive the writer.
template <typename TObject>
class ModelTypedValueSerializer : public virtual IValueSerialize
{
public:
    // IFunction, IBinaryFunction or IDynamicPropertyValue.
    using ValueObject = std::remove_const_t<std::remove_reference_t<typename TObject::ValueType>>;

    explicit ModelTypedValueSerializer(const TObject* object) : m_object(object) {}

    bool Serialize(IWriteDataHolder& holder) const override
    {
        if (m_object == nullptr)
            return false;
        const ValueObject& value = m_object->GetValue();
        const CTypeSerializer writer(&value);
        return holder.WriteObject(writer);
    }

private:
    const TObject* m_object;
};

} // namespace Orvex::Serialization
