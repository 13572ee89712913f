/*
 * Ties the reading of a custom property to background loading: the base class reads the record,
 * and OnValueRead hands the resulting value to the delay-load handler before the property copies
 * it.
 */
#include "Orvex/DataModel/Serialization/CCustomPropertyDeSerializer.h"

#include "Orvex/DataModel/Objects/ICustomPropertyInit.h"

namespace Orvex::Serialization
{

// init fills both hook slots of the base, whose destructor compares the two and deletes a shared
// object once.
CCustomPropertyDeSerializer::CCustomPropertyDeSerializer(DataModel::ICaptureCustomProperty* property,
                                                         DataModel::Objects::ICustomPropertyInit* init,
                                                         System::IThreadInvoker* invoker)
    : ModelTypedValueDeSerializer<DataModel::ICaptureCustomProperty>(property, init, init),
      m_delayLoadHandler(property, invoker)
{
}

CCustomPropertyDeSerializer::~CCustomPropertyDeSerializer() = default;

void CCustomPropertyDeSerializer::OnValueRead(DataModel::Objects::IDynamicPropertyValue* value)
{
    m_delayLoadHandler.Watch(value);
}

} // namespace Orvex::Serialization
