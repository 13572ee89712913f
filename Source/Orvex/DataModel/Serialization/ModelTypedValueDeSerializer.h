#pragma once

#include "Orvex/Core/TIArgCommand.h"
#include "Orvex/DataModel/Core/TIConnect.h"
#include "Orvex/DataModel/CurveCaptureKind.h"
#include "Orvex/DataModel/CustomPropertyCaptureKind.h"
#include "Orvex/DataModel/Serialization/ModelTypedValueSerializer.h"
#include "Orvex/DataModel/Serialization/ObjectPersistence.h"
#include "Orvex/DataModel/SurfaceCaptureKind.h"
#include "Orvex/DataModel/TIConstCaptureObject.h"
#include "Orvex/Serialization/CTypeDeSerializerTester.h"
#include "Orvex/Serialization/IReadDataHolder.h"
#include "Orvex/Serialization/IValueSerializable.h"
#include "Orvex/Serialization/TRuntimeDeSerializer.h"

namespace Orvex::Serialization
{

// Reads back what ModelTypedValueSerializer wrote, for a curve, surface or
// custom property (ICaptureCurve, ICaptureSurface, ICaptureCustomProperty).
//
// The record is read into a copy of the current value when the stream is
// incremental and the record has no "type" (the content patches the current
// value), or when the info's metadata "is_reference" is set (a stored object
// of the same class is read in place, another class replaces it); otherwise a
// new object is made from "type". A value that cannot be read resets the
// object to its info's default in a full stream and fails; an incremental
// stream keeps the value and succeeds. The model object always copies the
// value it is given; the reader deletes its own objects.
//
// The model object is not owned. Both hooks are owned and may be null; they
// may be one and the same object, which is then deleted once.
template <typename TObject>
class ModelTypedValueDeSerializer
    : public ModelTypedValueSerializer<
          DataModel::TIConstCaptureObject<typename TObject::ValueType, typename TObject::InfoType>>,
      public virtual IValueSerializable
{
    using InfoType = typename TObject::InfoType;
    using Writer = ModelTypedValueSerializer<
        DataModel::TIConstCaptureObject<typename TObject::ValueType, typename TObject::InfoType>>;

public:
    using ValueObject = typename Writer::ValueObject;
    using CreationHook = Core::TIArgCommand<ValueObject*>;
    using PreparationHook = Core::TIConnect<const InfoType>;

    // creationHook runs with every object the reader creates, before its
    // content is read; preparationHook receives the object's info before
    // every read.
    ModelTypedValueDeSerializer(TObject* object, CreationHook* creationHook = nullptr,
                                PreparationHook* preparationHook = nullptr)
        : Writer(object), m_object(object), m_creationHook(creationHook), m_preparationHook(preparationHook)
    {
    }

    ~ModelTypedValueDeSerializer() override
    {
        const bool sameObject = m_creationHook != nullptr && m_preparationHook != nullptr &&
                                dynamic_cast<void*>(m_creationHook) == dynamic_cast<void*>(m_preparationHook);
        delete m_creationHook;
        if (!sameObject)
            delete m_preparationHook;
    }

    ModelTypedValueDeSerializer(const ModelTypedValueDeSerializer&) = delete;
    ModelTypedValueDeSerializer& operator=(const ModelTypedValueDeSerializer&) = delete;

    bool Serialize(IWriteDataHolder& holder) const override { return Writer::Serialize(holder); }

    bool DeSerialize(const IReadDataHolder& holder) override
    {
        if (m_object == nullptr)
            return false;

        CTypeDeSerializerTester probe;
        holder.ReadObject(probe);

        const InfoType& info = m_object->GetInfo();
        ValueObject* start = nullptr;
        const bool patchCurrent = probe.IsIncremental() && probe.HasRun() && !probe.HasType();
        if (patchCurrent || IsReferenceObject(&info))
            start = m_object->GetValue().Clone();

        if (m_preparationHook != nullptr)
            m_preparationHook->Connect(info);

        ValueObject* slot = start;
        TRuntimeDeSerializer<ValueObject> reader(&slot, m_creationHook);
        const bool read = holder.ReadObject(reader);

        if (read && slot != nullptr)
        {
            OnValueRead(slot);
            m_object->SetValue(*slot);
        }
        else if (!holder.IsIncremental())
        {
            m_object->SetValue(DataModel::TCaptureKind<InfoType>::GetDefault(info));
        }

        if (start != slot)
            delete start;
        delete slot;
        return read || holder.IsIncremental();
    }

protected:
    // Called with every value a read produced, before the model object copies
    // it. The value stays the reader's.
    virtual void OnValueRead(ValueObject* /*value*/) {}

private:
    TObject* m_object;
    CreationHook* m_creationHook;
    PreparationHook* m_preparationHook;
};

} // namespace Orvex::Serialization
