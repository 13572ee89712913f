#pragma once

#include "Orvex/DataModel/CustomPropertyCaptureKind.h"
#include "Orvex/DataModel/Objects/CCustomPropertyDelayLoadHandler.h"
#include "Orvex/DataModel/Serialization/ModelTypedValueDeSerializer.h"

namespace Orvex::System
{
class IThreadInvoker;
}

namespace Orvex::DataModel::Objects
{
class ICustomPropertyInit;
}

namespace Orvex::Serialization
{

// The reader of a custom property's value. The init object (owned, may be
// null) is both the preparation hook (it receives the property's info before
// each read) and the creation hook (each new value). A value read that loads
// in the background is watched, so its final value reaches the property later
// on the model's thread.
class CCustomPropertyDeSerializer : public ModelTypedValueDeSerializer<DataModel::ICaptureCustomProperty>
{
public:
    using DelayLoadHandler = DataModel::Objects::CCustomPropertyDelayLoadHandler<DataModel::ICaptureCustomProperty>;

    // The property and the invoker are not owned and must outlive the reader.
    CCustomPropertyDeSerializer(DataModel::ICaptureCustomProperty* property,
                                DataModel::Objects::ICustomPropertyInit* init, System::IThreadInvoker* invoker);
    ~CCustomPropertyDeSerializer() override;

    DelayLoadHandler& GetDelayLoadHandler() { return m_delayLoadHandler; }

protected:
    void OnValueRead(DataModel::Objects::IDynamicPropertyValue* value) override;

private:
    DelayLoadHandler m_delayLoadHandler;
};

} // namespace Orvex::Serialization
