/*
 * Stores named values in a script dictionary and refuses null or empty names. Strings and Base64
 * text meet in WriteText, floats widen into WriteDouble and 32-bit integers into WriteInt64. An
 * object is first written to a fresh dictionary, so one that fails leaves the parent's entry of
 * that name as it was.
 */
#include "Orvex/AngelScriptEngine/CASDictionaryWriteDataStream.h"

#include "Orvex/AngelScriptEngine/AngelScriptAddOns.h"
#include "Orvex/CoreUtilities/Base64.h"
#include "Orvex/Serialization/ISerialize.h"

#include <memory>
#include <string>

namespace Orvex::AngelScriptEngine
{

using namespace AngelScript;

bool CASDictionaryWriteDataStream::WriteObject(const char* name, const Serialization::ISerialize& serializer)
{
    if (!IsName(name))
        return false;
    CScriptDictionary* nested = CScriptDictionary::Create(m_engine);
    if (nested == nullptr)
        return false;
    // Its own outermost stream: the object's values land in a dictionary of
    // their own, stored only when the object wrote itself.
    CASDictionaryWriteDataStream stream(m_engine, *nested);
    const bool result = serializer.SerializeTo(stream);
    // The parent takes its own reference to the handle. The Release below gives up the one from
    // Create, which frees the nested dictionary if it was not stored.
    if (result)
        m_dictionary.Set(name, &nested, m_dictionaryTypeId);
    nested->Release();
    return result;
}

bool CASDictionaryWriteDataStream::WriteText(const char* name, const std::string& text)
{
    if (!IsName(name))
        return false;
    // Set takes a non-const pointer, so it gets a local copy instead of the caller's const string.
    std::string value = text;
    m_dictionary.Set(name, &value, m_stringTypeId);
    return true;
}

bool CASDictionaryWriteDataStream::WriteBytes(const char* name, const void* data, std::size_t size)
{
    // Null data with size 0 is accepted and stored as the encoding of no bytes.
    if (data == nullptr && size > 0)
        return false;
    const std::unique_ptr<char[]> text(CoreUtilities::Base64Encode(data, size));
    return text != nullptr && WriteText(name, text.get());
}

bool CASDictionaryWriteDataStream::WriteString(const char* name, const char* text)
{
    // A null text is stored as an empty string, so the entry exists when it is read back.
    return WriteText(name, text != nullptr ? text : "");
}

bool CASDictionaryWriteDataStream::WriteDouble(const char* name, double value)
{
    if (!IsName(name))
        return false;
    m_dictionary.Set(name, value);
    return true;
}

bool CASDictionaryWriteDataStream::WriteFloat(const char* name, float value)
{
    return WriteDouble(name, static_cast<double>(value));
}

bool CASDictionaryWriteDataStream::WriteInt64(const char* name, std::int64_t value)
{
    if (!IsName(name))
        return false;
    // The dictionary's own integer type selects the integer overload of Set, with no detour
    // through double and its 53 bits of precision.
    const asINT64 stored = value;
    m_dictionary.Set(name, stored);
    return true;
}

bool CASDictionaryWriteDataStream::WriteInt(const char* name, std::int32_t value)
{
    return WriteInt64(name, value);
}

bool CASDictionaryWriteDataStream::WriteBool(const char* name, bool value)
{
    if (!IsName(name))
        return false;
    m_dictionary.Set(name, &value, asTYPEID_BOOL);
    return true;
}

} // namespace Orvex::AngelScriptEngine
