/*
 * Stores a sub-skin's source type, source and model state as one value that can be written to a
 * stream, read back and compared. SerializeTo and DeSerializeFrom share the same three keys, so
 * what one writes the other finds. Class identity goes through GetObject, which IsEqual uses to
 * reach the other value's fields before comparing them, cheapest first.
 */
#include "Orvex/AppEngine/SkinBindings/CSubSkinPersistentData.h"

#include "Orvex/Runtime/TStaticFactory.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IWriteDataStream.h"

#include <cstring>
#include <memory>
#include <vector>

namespace Orvex::AppEngine
{

namespace
{

// Both directions of serialization use these keys; renaming one would make the matching field of
// already saved data unreadable.
constexpr const char* kSourceTypeName = "srcType";
constexpr const char* kSourceName = "src";
constexpr const char* kStateName = "state";

// Compares the text of the GUID, not the pointer, so a key from any buffer matches. Null matches
// nothing.
bool IsClassGUID(const char* key)
{
    return key != nullptr && std::strcmp(key, Runtime::GUIDs::Class::CSubSkinPersistentData) == 0;
}

} // namespace

// The result is a CSubSkinPersistentData pointer turned into void, so callers must cast it back to
// exactly that type. Casting it to the virtual base instead would give a wrong address.
const void* CSubSkinPersistentData::GetObject(const char* key) const
{
    return IsClassGUID(key) ? this : nullptr;
}

void* CSubSkinPersistentData::GetObject(const char* key)
{
    return IsClassGUID(key) ? this : nullptr;
}

bool CSubSkinPersistentData::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    // Stays false for a source type that is neither file nor string. The source and state are
    // still written then, but the call reports failure.
    bool typeWritten = false;
    if (m_sourceType == kSourceFile || m_sourceType == kSourceString)
        typeWritten = stream.WriteString(kSourceTypeName, m_sourceType == kSourceFile ? "file" : "string");
    // Each result is kept in its own variable rather than chained with &&, so a failed write does
    // not stop the later ones from being tried.
    const bool sourceWritten = stream.WriteString(kSourceName, m_source.GetString());
    const bool stateWritten = stream.WriteObject(kStateName, m_state);
    return typeWritten && sourceWritten && stateWritten;
}

// Fields are read independently, and a source or type that is not found keeps its former value. On
// an incremental stream that partial update counts as success.
bool CSubSkinPersistentData::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    char* text = nullptr;
    const bool typeRead = stream.ReadString(kSourceTypeName, text);
    if (typeRead)
    {
        // A successful ReadString hands over an array that must be released with delete[]; the
        // unique_ptr does so at the end of the block.
        const std::unique_ptr<char[]> owned(text);
        if (std::strcmp(text, "file") == 0)
            m_sourceType = kSourceFile;
        else if (std::strcmp(text, "string") == 0)
            m_sourceType = kSourceString;
    }
    // The pointer still refers to the array just freed, so it is cleared before being passed on
    // again.
    text = nullptr;
    const bool sourceRead = stream.ReadString(kSourceName, text);
    if (sourceRead)
    {
        const std::unique_ptr<char[]> owned(text);
        m_source = text;
    }
    const bool stateRead = stream.ReadObject(kStateName, m_state);
    if (typeRead && sourceRead && stateRead)
        return true;
    return stream.IsIncremental();
}

bool CSubSkinPersistentData::IsEqual(const IDynamicPropertyValue& other) const
{
    // A value of another class answers null to this GUID and so compares as different, without any
    // cast between unrelated types.
    const auto* data = static_cast<const CSubSkinPersistentData*>(other.GetObject(GetClassGUID()));
    if (data == nullptr || data->m_sourceType != m_sourceType ||
        std::strcmp(data->m_source.GetString(), m_source.GetString()) != 0)
        return false;
    // The saved states compare by their stored binary form.
    auto binary = [](const CModelState& state) {
        // The state is written to a memory object and then flattened to bytes. This is the costly
        // part, reached only when type and source already match.
        Serialization::CMemDataObject stored;
        state.SerializeTo(stored);
        std::vector<unsigned char> bytes(stored.GetBinarySize());
        std::size_t size = bytes.size();
        if (!stored.WriteBinary(bytes.data(), size))
            bytes.clear();
        return bytes;
    };
    return binary(m_state) == binary(data->m_state);
}

} // namespace Orvex::AppEngine

// The explicit instantiation emits the factory's members, static data included, in this source
// file, even though nothing here calls them.
template struct Orvex::Runtime::TStaticFactory<Orvex::AppEngine::CSubSkinPersistentData,
                                               Orvex::DataModel::Objects::IDynamicPropertyValue>;
