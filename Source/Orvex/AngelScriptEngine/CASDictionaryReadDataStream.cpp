/*
 * Answers typed reads by name from a script dictionary, with a fallback that parses a string entry
 * when the dictionary's own numeric get fails. Text, Base64 and parsed reads go through ReadText,
 * while ReadFloat builds on ReadDouble and ReadInt on ReadInt64. Results are gathered in locals
 * and handed over on success; the buffer form of ReadBytes also reports the needed size when it
 * fails for lack of room. Nested objects are read through a temporary stream that keeps the
 * outermost stream, so metadata still come from the root.
 */
#include "Orvex/AngelScriptEngine/CASDictionaryReadDataStream.h"

#include "Orvex/AngelScriptEngine/AngelScriptAddOns.h"
#include "Orvex/CoreUtilities/Base64.h"
#include "Orvex/Serialization/IDeSerialize.h"

#include <cstring>
#include <limits>
#include <locale>
#include <sstream>
#include <string>

namespace Orvex::AngelScriptEngine
{

using namespace AngelScript;

bool CASDictionaryReadDataStream::ReadText(const char* name, std::string& text) const
{
    return IsName(name) && m_dictionary.Get(name, &text, m_stringTypeId);
}

// The longest prefix in the "C" locale's syntax; only the fail and bad flags
// count, so "4x2" reads 4.
template <typename T>
bool CASDictionaryReadDataStream::ParseText(const char* name, T& value) const
{
    std::string text;
    if (!ReadText(name, text))
        return false;
    std::istringstream stream(text);
    stream.imbue(std::locale::classic());
    T parsed{};
    stream >> parsed;
    // Reaching the end is no failure: "42" sets eofbit and succeeds. "x4" sets failbit, as does a
    // number too large for T.
    if (stream.fail() || stream.bad())
        return false;
    value = parsed;
    return true;
}

// A get with a handle type id adds a reference to the nested dictionary, which must be released
// once the object has been read, whatever the result.
bool CASDictionaryReadDataStream::ReadObject(const char* name, Serialization::IDeSerialize& deserializer) const
{
    CScriptDictionary* nested = nullptr;
    if (!IsName(name) || !m_dictionary.Get(name, &nested, m_dictionaryTypeId) || nested == nullptr)
        return false;
    // Passing m_outermost rather than this keeps one root at every depth. The downcast holds
    // because the constructor accepts no other kind of stream as outermost.
    const CASDictionaryReadDataStream stream(m_engine, *nested,
                                             static_cast<const CASDictionaryReadDataStream*>(m_outermost));
    const bool result = deserializer.DeSerializeFrom(stream);
    nested->Release();
    return result;
}

// Serves both allocating forms of ReadBytes; TSize selects the Base64Decode overload. The decoded
// buffer passes to the caller as it is, and nothing here frees it.
template <typename TSize>
bool CASDictionaryReadDataStream::ReadDecoded(const char* name, unsigned char*& data, TSize& size) const
{
    std::string text;
    if (!ReadText(name, text))
        return false;
    TSize decodedSize = 0;
    unsigned char* decoded = CoreUtilities::Base64Decode(text.c_str(), decodedSize);
    if (decoded == nullptr)
        return false;
    data = decoded;
    size = decodedSize;
    return true;
}

bool CASDictionaryReadDataStream::ReadBytes(const char* name, unsigned char*& data, std::size_t& size) const
{
    return ReadDecoded(name, data, size);
}

bool CASDictionaryReadDataStream::ReadBytes(const char* name, unsigned char*& data, int& size) const
{
    return ReadDecoded(name, data, size);
}

// For an entry that needs 10 bytes, a null buffer sets size to 10 and returns true, a size of 4
// becomes 10 with a false result, and a size of 16 decodes and then holds the count written.
bool CASDictionaryReadDataStream::ReadBytes(const char* name, void* buffer, std::size_t& size) const
{
    std::string text;
    std::size_t needed = 0;
    if (!ReadText(name, text) || !CoreUtilities::Base64DecodedSize(text.c_str(), needed))
        return false;
    if (buffer == nullptr)
    {
        size = needed;
        return true;
    }
    if (size < needed)
    {
        size = needed;
        return false;
    }
    size = CoreUtilities::Base64Decode(static_cast<unsigned char*>(buffer), size, text.c_str());
    return true;
}

bool CASDictionaryReadDataStream::ReadString(const char* name, char*& text) const
{
    std::string value;
    if (!ReadText(name, value))
        return false;
    // The caller owns this array and must free it with delete[]. The extra byte is for the
    // terminating NUL.
    text = new char[value.size() + 1];
    std::memcpy(text, value.c_str(), value.size() + 1);
    return true;
}

bool CASDictionaryReadDataStream::ReadDouble(const char* name, double& value) const
{
    // The dictionary's typed get may have cleared its variable when it fails.
    double read = 0.0;
    if (IsName(name) && m_dictionary.Get(name, read))
    {
        value = read;
        return true;
    }
    return ParseText(name, value);
}

bool CASDictionaryReadDataStream::ReadFloat(const char* name, float& value) const
{
    double read = 0.0;
    if (ReadDouble(name, read))
    {
        value = static_cast<float>(read);
        return true;
    }
    return ParseText(name, value);
}

bool CASDictionaryReadDataStream::ReadInt64(const char* name, std::int64_t& value) const
{
    asINT64 read = 0;
    if (IsName(name) && m_dictionary.Get(name, read))
    {
        value = read;
        return true;
    }
    return ParseText(name, value);
}

bool CASDictionaryReadDataStream::ReadInt(const char* name, std::int32_t& value) const
{
    // A number that does not fit an int fails rather than wrapping around.
    std::int64_t read = 0;
    if (ReadInt64(name, read))
    {
        // The string "3000000000" parses as an int64 but exceeds 2147483647, so the read fails
        // here and value keeps its old content.
        if (read < std::numeric_limits<std::int32_t>::min() || read > std::numeric_limits<std::int32_t>::max())
            return false;
        value = static_cast<std::int32_t>(read);
        return true;
    }
    return ParseText(name, value);
}

bool CASDictionaryReadDataStream::ReadBool(const char* name, bool& value) const
{
    bool read = false;
    if (IsName(name) && m_dictionary.Get(name, &read, asTYPEID_BOOL))
    {
        value = read;
        return true;
    }
    return ParseText(name, value);
}

} // namespace Orvex::AngelScriptEngine
