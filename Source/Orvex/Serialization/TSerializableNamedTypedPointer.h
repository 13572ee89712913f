#pragma once

#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/OwnedPtr.h"
#include "Orvex/Core/RefCountItem.h"
#include "Orvex/Core/RefCountItemPtr.h"
#include "Orvex/Core/TIArgCommand.h"
#include "Orvex/Serialization/CTypeSerializer.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/ISerializable.h"
#include "Orvex/Serialization/IWriteDataStream.h"
#include "Orvex/Serialization/TRuntimeDeSerializer.h"

namespace Orvex::Serialization
{

// A named typed pointer: an element of the saved lists of named functions and
// named property values (T is IFunction, IBinaryFunction or
// IDynamicPropertyValue). Its node holds the string "name" and the typed
// pointer "value". Copies share the object and the creation command through
// reference counts; the last copy deletes them. Used by one thread at a time.
template <typename T>
class TSerializableNamedTypedPointer : public virtual ISerializable
{
public:
    TSerializableNamedTypedPointer() = default;

    // Takes over the object and the command (both may be null); the command
    // runs with every object that reading creates.
    TSerializableNamedTypedPointer(const char* name, T* object, Core::TIArgCommand<T*>* creationCommand = nullptr)
        : m_name(name)
    {
        SetObject(object);
        SetCreationCommand(creationCommand);
    }

    const char* GetName() const { return m_name.GetString(); }
    void SetName(const char* name) { m_name = name; }

    // The object, shared by every copy of this entry; null when there is none.
    T* GetObject() const { return m_object ? m_object->Get() : nullptr; }

    // Takes over the object; the previous one is deleted with its last holder.
    void SetObject(T* object)
    {
        if (object == GetObject())
            return;
        m_object = object != nullptr ? ObjectPtr::Adopt(new ObjectItem(object)) : ObjectPtr();
    }

    // The creation command, shared by every copy of this entry; null when
    // there is none.
    Core::TIArgCommand<T*>* GetCreationCommand() const
    {
        return m_creationCommand ? m_creationCommand->Get() : nullptr;
    }

    // Takes over the command; the previous one is deleted with its last holder.
    void SetCreationCommand(Core::TIArgCommand<T*>* command)
    {
        if (command == GetCreationCommand())
            return;
        m_creationCommand = command != nullptr ? CommandPtr::Adopt(new CommandItem(command)) : CommandPtr();
    }

    // Both values are written even when the first fails.
    bool SerializeTo(IWriteDataStream& stream) const override
    {
        const bool nameWritten = stream.WriteString("name", m_name.GetString());
        const CTypeSerializer value(GetObject());
        const bool valueWritten = stream.WriteObject("value", value);
        return nameWritten && valueWritten;
    }

    // A stored object of the held class is read into the held object (which
    // the copies share); another class replaces it. Without a readable
    // "value" the entry keeps its object on an incremental stream and holds
    // none otherwise. True when "name" and "value" were read, or on an
    // incremental stream.
    bool DeSerializeFrom(const IReadDataStream& stream) override
    {
        const bool incremental = stream.IsIncremental();
        char* name = nullptr;
        const bool nameRead = stream.ReadString("name", name);
        if (nameRead)
            m_name.Attach(name);

        T* const held = GetObject();
        T* slot = held;
        TRuntimeDeSerializer<T> reader(&slot, m_creationCommand ? m_creationCommand->Get() : nullptr);
        const bool valueRead = stream.ReadObject("value", reader);
        if (!valueRead)
        {
            // The reader deletes what it made when it fails, so the slot holds
            // the previous object or nothing.
            if (!incremental)
                SetObject(nullptr);
        }
        else
        {
            SetObject(slot);
        }
        return (nameRead && valueRead) || incremental;
    }

private:
    using ObjectItem = Core::RefCountItem<T*, Core::OwnedPtr<T>>;
    using ObjectPtr = Core::RefCountItemPtr<T*>;
    using CommandItem = Core::RefCountItem<Core::TIArgCommand<T*>*, Core::OwnedPtr<Core::TIArgCommand<T*>>>;
    using CommandPtr = Core::RefCountItemPtr<Core::TIArgCommand<T*>*>;

    Core::CCharString m_name;
    ObjectPtr m_object;
    CommandPtr m_creationCommand;
};

} // namespace Orvex::Serialization
