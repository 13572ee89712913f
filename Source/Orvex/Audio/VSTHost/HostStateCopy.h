#pragma once

#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/Serialization/IReadDataStream.h"

#include <cstddef>
#include <memory>

namespace Orvex::Audio::VSTHost
{

// The copies a hosted plug-in's state record makes from a stream, key by
// key: false when the stream lacks the key, whose value in the record then
// goes, unless the stream is incremental (it is then unchanged).
template <typename T, typename TRead, typename TWrite>
bool CopyHostStateValue(const Serialization::IReadDataStream& stream, Serialization::CMemDataObject& values,
                        const char* name, TRead read, TWrite write)
{
    T value{};
    if ((stream.*read)(name, value))
    {
        (values.*write)(name, value);
        return true;
    }
    if (!stream.IsIncremental())
        values.RemoveValue(name);
    return false;
}

inline bool CopyHostStateBytes(const Serialization::IReadDataStream& stream, Serialization::CMemDataObject& values,
                               const char* name)
{
    unsigned char* data = nullptr;
    std::size_t size = 0;
    if (stream.ReadBytes(name, data, size))
    {
        std::unique_ptr<unsigned char[]> owned(data);
        values.WriteBytes(name, owned.get(), size);
        return true;
    }
    if (!stream.IsIncremental())
        values.RemoveValue(name);
    return false;
}

inline bool CopyHostStateText(const Serialization::IReadDataStream& stream, Serialization::CMemDataObject& values,
                              const char* name)
{
    char* text = nullptr;
    if (stream.ReadString(name, text))
    {
        std::unique_ptr<char[]> owned(text);
        values.WriteString(name, owned.get());
        return true;
    }
    if (!stream.IsIncremental())
        values.RemoveValue(name);
    return false;
}

} // namespace Orvex::Audio::VSTHost
