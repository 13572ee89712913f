/*
 * Keeps named values in a hash map, each in its own CDataBuffer, and moves them as a whole in two
 * forms. Typed reads look a buffer up by name and let it convert; typed writes fill a new buffer
 * and then put it in the map. The stream form is a sorted list of names under "ids" and the values
 * under "data", which lets an incremental stream refer to a name by its rank. The binary form is a
 * header with a count, followed by each name and its value.
 */
#include "Orvex/Serialization/CMemDataObject.h"

#include "Orvex/Core/CCharHash.h"
#include "Orvex/Serialization/CBinaryFormReader.h"
#include "Orvex/Serialization/CBinaryFormWriter.h"
#include "Orvex/Serialization/CDataBuffer.h"
#include "Orvex/Serialization/TStdContainerDeSerializer.h"
#include "Orvex/Serialization/TStdContainerSerializer.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <list>
#include <utility>
#include <vector>

namespace Orvex::Serialization
{

namespace
{

// The smallest entry of the binary form: a one-letter name with its NUL, the
// type code and a payload length. A count that cannot fit in the bytes left is
// refused before any entry is read.
constexpr std::size_t kMinEntrySize = 2 + 1 + 8;

// SerializeTo and DeSerializeFrom must use the same three names; changing one makes streams
// written before unreadable.
constexpr const char kIdsName[] = "ids";
constexpr const char kIdPrefix[] = "id";
constexpr const char kDataName[] = "data";

} // namespace

// Writes each value as a sub-node named after it, holding its "type" and
// "value".
class CMemDataObject::CMemDataSerializer : public virtual ISerialize
{
public:
    // Keeps a reference only, so the object must outlive the serializer; SerializeTo uses it as a
    // temporary within one call.
    explicit CMemDataSerializer(const CMemDataObject& object) : m_object(object) {}

    bool SerializeTo(IWriteDataStream& stream) const override
    {
        bool result = true;
        // The write stands before "&& result", so a value that fails does not stop the ones after
        // it from being written.
        for (const auto& entry : m_object.m_values)
            result = stream.WriteObject(entry.first.c_str(), *entry.second) && result;
        return result;
    }

private:
    const CMemDataObject& m_object;
};

// Reads the listed values from their sub-nodes: an existing value reads itself
// in place; a new one is stored whatever its read gave (it is None when the
// read failed).
class CMemDataObject::CMemDataDeSerializer : public virtual IDeSerialize
{
public:
    CMemDataDeSerializer(CMemDataObject& object, const std::vector<std::string>& names)
        : m_object(object), m_names(names)
    {
    }

    // A name listed twice is read twice: the second time it is found in the map and read in place.
    // Empty names are passed over, and a failed read does not stop the loop.
    bool DeSerializeFrom(const IReadDataStream& stream) override
    {
        bool result = true;
        for (const std::string& name : m_names)
        {
            if (name.empty())
                continue;
            auto it = m_object.m_values.find(name);
            if (it != m_object.m_values.end())
            {
                result = stream.ReadObject(name.c_str(), *it->second) && result;
                continue;
            }
            auto value = std::make_unique<CDataBuffer>(0, m_object.m_attributes);
            result = stream.ReadObject(name.c_str(), *value) && result;
            m_object.m_values.emplace(name, std::move(value));
        }
        return result;
    }

private:
    CMemDataObject& m_object;
    const std::vector<std::string>& m_names;
};

// Both overloads must give the same hash for the same name. The map stores std::string keys but is
// searched with plain C strings, and a difference would make stored names impossible to find.
std::size_t CMemDataObject::CNameHash::operator()(const std::string& name) const
{
    return static_cast<std::size_t>(Core::CCharHash::Hash(name.data(), name.size()));
}

std::size_t CMemDataObject::CNameHash::operator()(const char* name) const
{
    return static_cast<std::size_t>(Core::CCharHash::Hash(name));
}

CMemDataObject::CMemDataObject(const Containers::IConstNamedAttributes* attributes) : m_attributes(attributes) {}

// Copies by letting each value write itself into this object under its own name, so the two
// objects share no buffers. m_attributes is set before the body runs because the new buffers are
// created with it; the pointer itself is shared.
CMemDataObject::CMemDataObject(const CMemDataObject& other)
    : IReadDataStream(), IWriteDataStream(), IReadWriteDataStream(), ISerialize(), IDeSerialize(), ISerializable(),
      m_attributes(other.m_attributes)
{
    for (const auto& entry : other.m_values)
        entry.second->WriteTo(*this, entry.first.c_str());
}

CMemDataObject::~CMemDataObject() = default;

// The buffer still belongs to the map: the pointer is good only until that value is replaced or
// removed. An invalid name gives null like a missing one, so the readers need just one test.
const CDataBuffer* CMemDataObject::Find(const char* name) const
{
    if (!IsValidName(name))
        return nullptr;
    auto it = m_values.find(name, CNameHash(), CNameEquals());
    return it != m_values.end() ? it->second.get() : nullptr;
}

// Takes over the buffer. Replacing a value frees the old buffer and keeps the map's key. The name
// must have passed IsValidName, as it is not checked again here.
void CMemDataObject::Store(const char* name, std::unique_ptr<CDataBuffer> value)
{
    auto it = m_values.find(name, CNameHash(), CNameEquals());
    if (it != m_values.end())
        it->second = std::move(value);
    else
        m_values.emplace(std::string(name), std::move(value));
}

bool CMemDataObject::HasValue(const char* name) const
{
    return Find(name) != nullptr;
}

// Returns true in every case, also for an invalid or unknown name, unlike CIniBaseDataObject,
// which returns false for a null or empty one.
bool CMemDataObject::RemoveValue(const char* name)
{
    if (!IsValidName(name))
        return true;
    auto it = m_values.find(name, CNameHash(), CNameEquals());
    if (it != m_values.end())
        m_values.erase(it);
    return true;
}

void CMemDataObject::Clear()
{
    m_values.clear();
}

// IReadDataStream.

bool CMemDataObject::IsIncremental() const
{
    return m_incremental;
}

// A missing value returns false before the deserializer runs. The typed readers below follow the
// same pattern and leave their out-parameters alone when the name is not found.
bool CMemDataObject::ReadObject(const char* name, IDeSerialize& deserializer) const
{
    const CDataBuffer* value = Find(name);
    return value != nullptr && value->ReadObject(deserializer);
}

bool CMemDataObject::ReadBytes(const char* name, unsigned char*& data, std::size_t& size) const
{
    const CDataBuffer* value = Find(name);
    return value != nullptr && value->ReadBytes(data, size);
}

bool CMemDataObject::ReadBytes(const char* name, unsigned char*& data, int& size) const
{
    const CDataBuffer* value = Find(name);
    return value != nullptr && value->ReadBytes(data, size);
}

bool CMemDataObject::ReadString(const char* name, char*& text) const
{
    const CDataBuffer* value = Find(name);
    return value != nullptr && value->ReadString(text);
}

bool CMemDataObject::ReadDouble(const char* name, double& value) const
{
    const CDataBuffer* buffer = Find(name);
    return buffer != nullptr && buffer->ReadDouble(value);
}

bool CMemDataObject::ReadFloat(const char* name, float& value) const
{
    const CDataBuffer* buffer = Find(name);
    return buffer != nullptr && buffer->ReadFloat(value);
}

bool CMemDataObject::ReadInt64(const char* name, std::int64_t& value) const
{
    const CDataBuffer* buffer = Find(name);
    return buffer != nullptr && buffer->ReadInt64(value);
}

bool CMemDataObject::ReadInt(const char* name, std::int32_t& value) const
{
    const CDataBuffer* buffer = Find(name);
    return buffer != nullptr && buffer->ReadInt(value);
}

bool CMemDataObject::ReadBool(const char* name, bool& value) const
{
    const CDataBuffer* buffer = Find(name);
    return buffer != nullptr && buffer->ReadBool(value);
}

bool CMemDataObject::ReadBytes(const char* name, void* buffer, std::size_t& size) const
{
    const CDataBuffer* value = Find(name);
    return value != nullptr && value->ReadBytes(buffer, size);
}

const Containers::IConstNamedAttributes* CMemDataObject::GetAttributes() const
{
    return m_attributes;
}

// IWriteDataStream.

bool CMemDataObject::WriteObject(const char* name, const ISerialize& serializer)
{
    if (!IsValidName(name))
        return false;
    auto value = std::make_unique<CDataBuffer>(0, m_attributes);
    const bool result = value->WriteObject(serializer);
    Store(name, std::move(value));
    return result;
}

// Runs the write on a new buffer and stores it only on success, so a failed write keeps the old
// value. The write is called before this returns and is not kept, which is why the callers'
// lambdas may capture their arguments by reference.
template <typename TWrite>
bool CMemDataObject::StoreWritten(const char* name, TWrite write)
{
    if (!IsValidName(name))
        return false;
    auto value = std::make_unique<CDataBuffer>(0, m_attributes);
    if (!write(*value))
        return false;
    Store(name, std::move(value));
    return true;
}

bool CMemDataObject::WriteBytes(const char* name, const void* data, std::size_t size)
{
    return StoreWritten(name, [&](CDataBuffer& value) { return value.WriteBytes(data, size); });
}

bool CMemDataObject::WriteString(const char* name, const char* text)
{
    return StoreWritten(name, [&](CDataBuffer& value) { return value.WriteString(text); });
}

bool CMemDataObject::WriteDouble(const char* name, double number)
{
    return StoreWritten(name, [&](CDataBuffer& value) { return value.WriteDouble(number); });
}

bool CMemDataObject::WriteFloat(const char* name, float number)
{
    return StoreWritten(name, [&](CDataBuffer& value) { return value.WriteFloat(number); });
}

bool CMemDataObject::WriteInt64(const char* name, std::int64_t number)
{
    return StoreWritten(name, [&](CDataBuffer& value) { return value.WriteInt64(number); });
}

bool CMemDataObject::WriteInt(const char* name, std::int32_t number)
{
    return StoreWritten(name, [&](CDataBuffer& value) { return value.WriteInt(number); });
}

bool CMemDataObject::WriteBool(const char* name, bool flag)
{
    return StoreWritten(name, [&](CDataBuffer& value) { return value.WriteBool(flag); });
}

// ISerializable.

bool CMemDataObject::SerializeTo(IWriteDataStream& stream) const
{
    std::list<std::string> names;
    for (const auto& entry : m_values)
        names.push_back(entry.first);
    // std::string orders its characters as unsigned bytes.
    names.sort();

    // The two results are held apart so that the values are written even when the ids fail.
    const bool idsWritten = stream.WriteObject(kIdsName, TStdContainerSerializer<std::string>(names, kIdPrefix));
    const bool dataWritten = stream.WriteObject(kDataName, CMemDataSerializer(*this));
    return idsWritten && dataWritten;
}

bool CMemDataObject::DeSerializeFrom(const IReadDataStream& stream)
{
    // Starts with one empty string for each current value, so an id that the reader leaves alone
    // stays empty and can be recognised below.
    std::list<std::string> ids(m_values.size());
    TStdContainerDeSerializer<std::string> idsReader(ids, kIdPrefix);
    const bool result = stream.ReadObject(kIdsName, idsReader);

    std::vector<std::string> names;
    names.reserve(ids.size());
    if (stream.IsIncremental())
    {
        // An id left out of an incremental stream is unchanged: it is the
        // current name of that rank.
        std::vector<std::string> current;
        current.reserve(m_values.size());
        for (const auto& entry : m_values)
            current.push_back(entry.first);
        // Must order the names as SerializeTo does, or a rank would point to another name.
        std::sort(current.begin(), current.end());
        std::size_t index = 0;
        for (std::string& id : ids)
        {
            // With current names a, b, c and ids empty, x, empty, the names become a, x, c: b is
            // dropped below and x is new. An empty id beyond the current names stays empty, and
            // the data reader passes over it.
            if (id.empty() && index < current.size())
                names.push_back(current[index]);
            else
                names.push_back(std::move(id));
            ++index;
        }
    }
    else
    {
        names.assign(std::make_move_iterator(ids.begin()), std::make_move_iterator(ids.end()));
    }

    // binary_search needs sorted input, so a sorted copy is made and names keeps the order of the
    // ids for the data reader.
    std::vector<std::string> kept(names);
    std::sort(kept.begin(), kept.end());
    // Values whose names are no longer listed go before the data is read; the survivors keep their
    // buffers, which then read themselves in place. erase returns the next position, so the loop
    // must not advance after it.
    for (auto it = m_values.begin(); it != m_values.end();)
    {
        if (std::binary_search(kept.begin(), kept.end(), it->first))
            ++it;
        else
            it = m_values.erase(it);
    }

    CMemDataDeSerializer dataReader(*this, names);
    stream.ReadObject(kDataName, dataReader);
    return result;
}

// Writes the values straight into the stream under their own names, with no "ids" or "data" around
// them, so a reader has to know the names already. A failure does not stop the rest.
bool CMemDataObject::WriteValuesTo(IWriteDataStream& stream) const
{
    bool result = true;
    for (const auto& entry : m_values)
        result = entry.second->WriteTo(stream, entry.first.c_str()) && result;
    return result;
}

// Binary form.

std::size_t CMemDataObject::GetBinarySize() const
{
    std::size_t size = kHeaderSize;
    for (const auto& entry : m_values)
        size += entry.first.size() + 1 + entry.second->GetBinarySize();
    return size;
}

bool CMemDataObject::WriteBinary(unsigned char* output, std::size_t& size) const
{
    return WriteBinary(output, size, 0);
}

// On entry size is the room in output, on return the bytes written. The writer takes the room
// first; size is then set to 0, so every early return reports nothing written, though output may
// be partly filled. Entries follow the map's order, not the sorted order of SerializeTo.
bool CMemDataObject::WriteBinary(unsigned char* output, std::size_t& size, int depth) const
{
    CBinaryFormWriter writer(output, size);
    size = 0;
    if (!writer.WriteBytes(kMagic, sizeof(kMagic)) || !writer.WriteUInt64(m_values.size()))
        return false;
    for (const auto& entry : m_values)
    {
        // The name with its NUL.
        if (!writer.WriteBytes(entry.first.c_str(), entry.first.size() + 1))
            return false;
        // Goes in as the room left and comes back as the bytes the value used; Skip then moves the
        // writer past them, so the next name follows directly.
        std::size_t valueSize = writer.GetRemaining();
        if (!entry.second->WriteBinary(writer.GetCursor(), valueSize, depth) || !writer.Skip(valueSize))
            return false;
    }
    size = writer.GetOffset();
    return true;
}

bool CMemDataObject::ReadBinary(const unsigned char* input, std::size_t& size)
{
    return ReadBinary(input, size, 0);
}

// On entry size is the length of input, on success the bytes used, on failure 0. The old values
// are cleared before the header is checked, so even input refused at once leaves the object empty.
// A failure further on leaves the entries read up to then in the map.
bool CMemDataObject::ReadBinary(const unsigned char* input, std::size_t& size, int depth)
{
    Clear();
    CBinaryFormReader reader(input, size);
    size = 0;

    // The length test must come first, as memcmp reads the whole magic. It also covers the count,
    // so the two reads after it are not checked.
    if (reader.GetRemaining() < kHeaderSize || std::memcmp(reader.GetCursor(), kMagic, sizeof(kMagic)) != 0)
        return false;
    reader.Skip(sizeof(kMagic));
    std::uint64_t count = 0;
    reader.ReadUInt64(count);
    // Dividing avoids the overflow that count times kMinEntrySize could have. With 33 bytes left
    // and 11 for the smallest entry, a count of 4 is refused.
    if (count > reader.GetRemaining() / kMinEntrySize)
        return false;

    for (std::uint64_t index = 0; index < count; ++index)
    {
        const char* name = nullptr;
        std::size_t nameLength = 0;
        if (!reader.ReadText(name, nameLength) || nameLength == 0)
            return false;

        // The value is read even when its name turns out to be a duplicate, because only the read
        // tells how many bytes to skip to reach the next entry.
        auto value = std::make_unique<CDataBuffer>(0, m_attributes);
        std::size_t valueSize = reader.GetRemaining();
        if (!value->ReadBinary(reader.GetCursor(), valueSize, depth) || !reader.Skip(valueSize))
            return false;

        // A name met twice keeps its first value.
        if (m_values.find(name, CNameHash(), CNameEquals()) == m_values.end())
            m_values.emplace(std::string(name, nameLength), std::move(value));
    }
    // Bytes after the last entry are not an error; the caller sees from size where this object
    // ended.
    size = reader.GetOffset();
    return true;
}

} // namespace Orvex::Serialization
