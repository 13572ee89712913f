#pragma once

#include "Orvex/Core/CCharString.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/ISerializable.h"
#include "Orvex/Serialization/IWriteDataStream.h"
#include "Orvex/Serialization/TStdContainerElement.h"

#include <type_traits>

namespace Orvex::Serialization
{

// A named value: an element of the saved lists of parameter values (double),
// texts (Core::CCharString), counts (std::int32_t) and nested saved states (a
// serialisable object held by value). Its node holds the string "name" and
// "value" in the value's own kind (a sub-node for an object). Copies copy
// both. Used by one thread at a time.
template <typename T>
class TSerializableNamedValue : public virtual ISerializable
{
public:
    TSerializableNamedValue() = default;
    TSerializableNamedValue(const char* name, const T& value) : m_name(name), m_value(value) {}

    const char* GetName() const { return m_name.GetString(); }
    void SetName(const char* name) { m_name = name; }

    const T& GetValue() const { return m_value; }
    T& GetValue() { return m_value; }
    void SetValue(const T& value) { m_value = value; }

    // Both values are written even when the first fails.
    bool SerializeTo(IWriteDataStream& stream) const override
    {
        const bool nameWritten = stream.WriteString("name", m_name.GetString());
        const bool valueWritten = TStdContainerElement<T>::Write(stream, "value", m_value);
        return nameWritten && valueWritten;
    }

    // A value that cannot be read leaves the entry's one (and a missing name
    // the entry's name) as it was. True when both were read; a text entry is
    // also true on an incremental stream, which may leave either out.
    bool DeSerializeFrom(const IReadDataStream& stream) override
    {
        char* name = nullptr;
        const bool nameRead = stream.ReadString("name", name);
        if (nameRead)
            m_name.Attach(name);
        const bool valueRead = TStdContainerElement<T>::Read(stream, "value", m_value);
        if constexpr (std::is_same_v<T, Core::CCharString>)
            return (nameRead && valueRead) || stream.IsIncremental();
        else
            return nameRead && valueRead;
    }

private:
    Core::CCharString m_name;
    T m_value{};
};

} // namespace Orvex::Serialization
