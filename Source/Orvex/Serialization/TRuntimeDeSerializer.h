#pragma once

#include "Orvex/Core/TIArgCommand.h"
#include "Orvex/Runtime/CObjectsFactory.h"
#include "Orvex/Runtime/TTypeTraits.h"
#include "Orvex/Serialization/IDeSerialize.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/TypedPointerContent.h"

#include <cstring>

namespace Orvex::Serialization
{

// Reads a typed pointer (see CTypeSerializer) into a slot of T pointers, T an
// interface whose objects are ITypeSerializable (IFunction, IBinaryFunction,
// IConstant, IDynamicPropertyValue). A stored class equal to the held
// object's class is read into that object in place; any other class is made
// anew through the object factory as T. The reader never deletes what the
// slot held before: the slot's owner compares the old and new pointers and
// decides. The slot and the creation command are not owned.
template <typename T>
class TRuntimeDeSerializer : public virtual IDeSerialize
{
public:
    // The command, when given, runs with every object the reader creates,
    // before its content is read.
    explicit TRuntimeDeSerializer(T** slot, Core::TIArgCommand<T*>* creationCommand = nullptr)
        : m_slot(slot), m_creationCommand(creationCommand)
    {
    }

    bool DeSerializeFrom(const IReadDataStream& stream) override
    {
        if (m_slot == nullptr)
            return false;
        const bool incremental = stream.IsIncremental();

        bool isNull = false;
        if (stream.ReadBool(TypedPointerContent::kIsNullName, isNull))
        {
            if (isNull)
            {
                *m_slot = nullptr;
                return true;
            }
        }
        else if (!incremental)
        {
            return false;
        }

        char* type = nullptr;
        if (!stream.ReadString(TypedPointerContent::kTypeName, type))
        {
            // An incremental stream may carry changes of the content only.
            if (!incremental || *m_slot == nullptr)
                return false;
            const char* ownGUID = (*m_slot)->GetClassGUID();
            return ownGUID != nullptr && TypedPointerContent::Read(stream, ownGUID, **m_slot);
        }
        const bool result = ReadTyped(stream, type != nullptr ? type : "");
        delete[] type;
        return result;
    }

private:
    bool ReadTyped(const IReadDataStream& stream, const char* type)
    {
        T* held = *m_slot;
        if (held != nullptr)
        {
            const char* heldGUID = held->GetClassGUID();
            if (heldGUID != nullptr && std::strcmp(heldGUID, type) == 0)
                return TypedPointerContent::Read(stream, type, *held);
        }

        T* created = static_cast<T*>(Runtime::CreateObject(type, Runtime::TTypeTraits<T>::GetGUID()));
        if (created == nullptr)
        {
            *m_slot = nullptr;
            return false;
        }
        if (m_creationCommand != nullptr)
            m_creationCommand->Execute(created);
        if (!TypedPointerContent::Read(stream, type, *created))
        {
            delete created;
            *m_slot = nullptr;
            return false;
        }
        *m_slot = created;
        return true;
    }

    T** m_slot;
    Core::TIArgCommand<T*>* m_creationCommand;
};

} // namespace Orvex::Serialization
