#pragma once

#include "Orvex/Core/CCharString.h"
#include "Orvex/Serialization/IDeSerialize.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/ISerialize.h"
#include "Orvex/Serialization/IWriteDataStream.h"

#include <cstdint>
#include <string>
#include <type_traits>

namespace Orvex::Serialization
{

// How the list serialisers write and read one element: texts as strings,
// integers, floats, doubles and bools with their own kind, serialisable
// objects as sub-nodes. Specialise it for another element type.
template <typename T>
struct TStdContainerElement
{
    static bool Write(IWriteDataStream& stream, const char* name, const T& element)
    {
        if constexpr (std::is_base_of_v<ISerialize, T>)
            return stream.WriteObject(name, element);
        else if constexpr (std::is_same_v<T, bool>)
            return stream.WriteBool(name, element);
        else if constexpr (std::is_same_v<T, std::int32_t>)
            return stream.WriteInt(name, element);
        else if constexpr (std::is_same_v<T, std::int64_t>)
            return stream.WriteInt64(name, element);
        else if constexpr (std::is_same_v<T, float>)
            return stream.WriteFloat(name, element);
        else if constexpr (std::is_same_v<T, double>)
            return stream.WriteDouble(name, element);
        else if constexpr (std::is_same_v<T, Core::CCharString>)
            return stream.WriteString(name, element.GetString());
        else if constexpr (std::is_same_v<T, std::string>)
            return stream.WriteString(name, element.c_str());
        else
            static_assert(kUnsupported, "no stream form for this element type: specialise TStdContainerElement");
    }

    // A failed read leaves the element untouched.
    static bool Read(const IReadDataStream& stream, const char* name, T& element)
    {
        if constexpr (std::is_base_of_v<IDeSerialize, T>)
            return stream.ReadObject(name, element);
        else if constexpr (std::is_same_v<T, bool>)
            return stream.ReadBool(name, element);
        else if constexpr (std::is_same_v<T, std::int32_t>)
            return stream.ReadInt(name, element);
        else if constexpr (std::is_same_v<T, std::int64_t>)
            return stream.ReadInt64(name, element);
        else if constexpr (std::is_same_v<T, float>)
            return stream.ReadFloat(name, element);
        else if constexpr (std::is_same_v<T, double>)
            return stream.ReadDouble(name, element);
        else if constexpr (std::is_same_v<T, Core::CCharString> || std::is_same_v<T, std::string>)
        {
            char* text = nullptr;
            if (!stream.ReadString(name, text))
                return false;
            if constexpr (std::is_same_v<T, Core::CCharString>)
            {
                element.Attach(text);
            }
            else
            {
                element.assign(text != nullptr ? text : "");
                delete[] text;
            }
            return true;
        }
        else
        {
            static_assert(kUnsupported, "no stream form for this element type: specialise TStdContainerElement");
        }
    }

    // True when a value of that name can be read as an element, without
    // touching any element of the list: the list reader checks a saved count
    // against the data present before it creates elements.
    static bool Probe(const IReadDataStream& stream, const char* name)
    {
        if constexpr (std::is_base_of_v<IDeSerialize, T>)
        {
            struct CSkip final : IDeSerialize
            {
                bool DeSerializeFrom(const IReadDataStream&) override { return true; }
            } skip;
            return stream.ReadObject(name, skip);
        }
        else
        {
            T scratch{};
            return Read(stream, name, scratch);
        }
    }

private:
    static constexpr bool kUnsupported = !std::is_same_v<T, T>;
};

} // namespace Orvex::Serialization
