/*
 * Stores named values in a table of shared cells and compares while writing: a value equal to the
 * one in the previous object reuses that object's cell, otherwise a new cell is made. IsIdentical
 * and Compare can therefore look for changes by comparing cell pointers. Compare builds an object
 * with the differences, and reading from a partial one passes nested objects on as incremental.
 * m_previous is a plain pointer that must not be used once its object is gone; Detach cuts it, and
 * for nested objects m_previousCell keeps the target alive.
 */
#include "Orvex/Audio/Serialization/CIncrementalMemDataObject.h"

#include "Orvex/Audio/Serialization/CIncrementalDataBuffer.h"
#include "Orvex/Serialization/CDataBuffer.h"
#include "Orvex/Serialization/IDeSerialize.h"

namespace Orvex::Serialization
{

namespace
{
bool IsValidName(const char* name)
{
    return name != nullptr && name[0] != '\0';
}

bool HoldsObject(const CIncrementalDataBuffer& buffer)
{
    return buffer.GetType() == CDataBuffer::eObject && buffer.GetObject() != nullptr;
}
} // namespace

// A nested object seen as incremental, its own nested objects too. The
// object's cells may be shared with other snapshots, so its flag is left as
// it is.
class CIncrementalMemDataObject::CIncrementalView final : public IReadDataStream
{
public:
    // Refers to the object without owning it; ReadNested uses the view for the length of one call.
    explicit CIncrementalView(const CIncrementalMemDataObject& object) : m_object(object) {}

    bool IsIncremental() const override { return true; }
    bool ReadObject(const char* name, IDeSerialize& deserializer) const override
    {
        // Passing true carries the incremental view down to the next level, whatever that object's
        // own flag says.
        return m_object.ReadNested(name, deserializer, true);
    }
    bool ReadBytes(const char* name, unsigned char*& data, std::size_t& size) const override
    {
        return m_object.ReadBytes(name, data, size);
    }
    bool ReadBytes(const char* name, unsigned char*& data, int& size) const override
    {
        return m_object.ReadBytes(name, data, size);
    }
    bool ReadString(const char* name, char*& text) const override { return m_object.ReadString(name, text); }
    bool ReadDouble(const char* name, double& value) const override { return m_object.ReadDouble(name, value); }
    bool ReadFloat(const char* name, float& value) const override { return m_object.ReadFloat(name, value); }
    bool ReadInt64(const char* name, std::int64_t& value) const override { return m_object.ReadInt64(name, value); }
    bool ReadInt(const char* name, std::int32_t& value) const override { return m_object.ReadInt(name, value); }
    bool ReadBool(const char* name, bool& value) const override { return m_object.ReadBool(name, value); }
    bool ReadBytes(const char* name, void* buffer, std::size_t& size) const override
    {
        return m_object.ReadBytes(name, buffer, size);
    }
    const Containers::IConstNamedAttributes* GetAttributes() const override { return m_object.GetAttributes(); }

private:
    const CIncrementalMemDataObject& m_object;
};

CIncrementalMemDataObject::CIncrementalMemDataObject(const CIncrementalMemDataObject* previous, bool partial,
                                                     const Containers::IConstNamedAttributes* attributes)
    : m_previous(previous), m_identicalAllowed(true), m_partial(partial), m_attributes(attributes)
{
    m_values.max_load_factor(1.0f);
    // A snapshot usually holds the same names as the one before it.
    if (m_previous != nullptr)
        m_values.reserve(m_previous->m_values.size());
}

// An object with no predecessor: it has no cells to reuse and IsIdentical answers false. Compare
// uses this form for nested differences.
CIncrementalMemDataObject::CIncrementalMemDataObject(const Containers::IConstNamedAttributes* attributes)
    : CIncrementalMemDataObject(nullptr, false, attributes)
{
}

CIncrementalMemDataObject::CIncrementalMemDataObject(Cell previousCell,
                                                     const Containers::IConstNamedAttributes* attributes)
    : CIncrementalMemDataObject(previousCell != nullptr ? previousCell->GetObject() : nullptr, false, attributes)
{
    // The cell owns the object that m_previous points to, so holding it keeps that pointer valid.
    // It is moved only after the delegated constructor has been given GetObject from it.
    m_previousCell = std::move(previousCell);
}

CIncrementalMemDataObject::~CIncrementalMemDataObject()
{
    Clear();
}

bool CIncrementalMemDataObject::HasValue(const char* name) const
{
    return Find(name) != nullptr;
}

void CIncrementalMemDataObject::Clear()
{
    m_values.clear();
    // An emptied table would pass the loop in IsIdentical with nothing to check, so the answer is
    // blocked until ResetIdentical.
    m_identicalAllowed = false;
}

bool CIncrementalMemDataObject::RemoveValue(const char* name)
{
    // A name that cannot be stored or is absent counts as removed, so the result is true in all
    // cases.
    if (!IsValidName(name))
        return true;
    auto it = m_values.find(name, CNameHash(), CNameEquals());
    if (it != m_values.end())
        m_values.erase(it);
    return true;
}

const CIncrementalMemDataObject::Cell* CIncrementalMemDataObject::FindCell(const char* name) const
{
    if (!IsValidName(name))
        return nullptr;
    auto it = m_values.find(name, CNameHash(), CNameEquals());
    return it != m_values.end() ? &it->second : nullptr;
}

const CIncrementalDataBuffer* CIncrementalMemDataObject::Find(const char* name) const
{
    const Cell* cell = FindCell(name);
    return cell != nullptr ? cell->get() : nullptr;
}

const CIncrementalMemDataObject::Cell* CIncrementalMemDataObject::FindPreviousCell(const char* name) const
{
    return m_previous != nullptr ? m_previous->FindCell(name) : nullptr;
}

void CIncrementalMemDataObject::Insert(const char* name, Cell cell)
{
    m_values[std::string(name)] = std::move(cell);
}

bool CIncrementalMemDataObject::IsIdentical() const
{
    if (m_previous == nullptr || !m_identicalAllowed)
        return false;
    for (const auto& entry : m_values)
    {
        const Cell* previous = m_previous->FindCell(entry.first.c_str());
        // Pointers are compared, not contents: of 3 values with one changed, two cells are the
        // previous object's and the third is new, which ends the loop with false.
        if (previous == nullptr || *previous != entry.second)
            return false;
    }
    return true;
}

void CIncrementalMemDataObject::ResetIdentical()
{
    m_identicalAllowed = true;
}

void CIncrementalMemDataObject::Detach()
{
    // m_previous may point into the cell held by m_previousCell, so both go together. Nested
    // objects hold cells of older objects and would keep them in memory, hence the recursion
    // below.
    m_previous = nullptr;
    m_previousCell.reset();
    m_identicalAllowed = false;
    for (auto& entry : m_values)
    {
        if (HoldsObject(*entry.second))
            entry.second->GetObject()->Detach();
    }
}

// equal tests the previous object's cell and write fills a new one. The old entry goes first, so a
// failed write leaves the name absent, not outdated.
template <typename TEqual, typename TWrite>
bool CIncrementalMemDataObject::WriteValue(const char* name, TEqual equal, TWrite write)
{
    if (!IsValidName(name))
        return false;
    RemoveValue(name);
    const Cell* previous = FindPreviousCell(name);
    if (previous != nullptr && equal(**previous))
    {
        // Sharing instead of copying: 0.5 written after a previous 0.5 adds a pointer, while 0.6
        // gets a cell of its own and the previous one stays as it is.
        Insert(name, *previous);
        return true;
    }
    Cell cell = std::make_shared<CIncrementalDataBuffer>(m_attributes);
    if (!write(*cell))
        return false;
    Insert(name, std::move(cell));
    return true;
}

bool CIncrementalMemDataObject::WriteObject(const char* name, const ISerialize& serializer)
{
    if (!IsValidName(name))
        return false;
    RemoveValue(name);
    const Cell* previous = FindPreviousCell(name);
    Cell cell = std::make_shared<CIncrementalDataBuffer>(m_attributes);
    bool nestedIdentical = false;
    if (!cell->WriteObject(serializer, previous, nestedIdentical))
    {
        // A name that vanished cannot be equal to the previous snapshot.
        m_identicalAllowed = false;
        return false;
    }
    // If nothing inside changed, the new cell is thrown away and the previous one is shared, which
    // makes the pointer test work for the outer object as well.
    Insert(name, nestedIdentical && previous != nullptr ? *previous : std::move(cell));
    return true;
}

bool CIncrementalMemDataObject::WriteBytes(const char* name, const void* data, std::size_t size)
{
    // Tested here as well because WriteValue removes the old entry before it writes; a refused
    // call leaves that entry in place.
    if (data == nullptr && size > 0)
        return false;
    return WriteValue(
        name, [&](const CIncrementalDataBuffer& b) { return b.IsEqual(data, size); },
        [&](CIncrementalDataBuffer& b) { return b.WriteBytes(data, size); });
}

bool CIncrementalMemDataObject::WriteString(const char* name, const char* text)
{
    return WriteValue(
        name, [&](const CIncrementalDataBuffer& b) { return b.IsEqual(text); },
        [&](CIncrementalDataBuffer& b) { return b.WriteString(text); });
}

// value has the exact type of the stored kind, which picks the matching IsEqual overload. A name
// that held an int32 and is now written as int64 gets a new cell even if the number is the same.
#define HALVANE_INCREMENTAL_WRITE(Method, Type)                                                                        \
    bool CIncrementalMemDataObject::Method(const char* name, Type value)                                               \
    {                                                                                                                  \
        return WriteValue(                                                                                             \
            name, [&](const CIncrementalDataBuffer& b) { return b.IsEqual(value); },                                   \
            [&](CIncrementalDataBuffer& b) { return b.Method(value); });                                               \
    }

HALVANE_INCREMENTAL_WRITE(WriteDouble, double)
HALVANE_INCREMENTAL_WRITE(WriteFloat, float)
HALVANE_INCREMENTAL_WRITE(WriteInt64, std::int64_t)
HALVANE_INCREMENTAL_WRITE(WriteInt, std::int32_t)
HALVANE_INCREMENTAL_WRITE(WriteBool, bool)
#undef HALVANE_INCREMENTAL_WRITE

bool CIncrementalMemDataObject::ReadObject(const char* name, IDeSerialize& deserializer) const
{
    // A partial object hands out its nested objects as incremental; a complete one passes them on
    // as they are.
    return ReadNested(name, deserializer, m_partial);
}

bool CIncrementalMemDataObject::ReadNested(const char* name, IDeSerialize& deserializer, bool incremental) const
{
    const CIncrementalDataBuffer* buffer = Find(name);
    if (buffer == nullptr)
        return false;
    // The buffer reads directly when no incremental view is wanted, when the value is not an
    // object, which fails, or when the nested object is partial by itself. Otherwise a complete
    // nested object is being read as part of a difference and needs the view.
    if (!incremental || !HoldsObject(*buffer) || buffer->GetObject()->m_partial)
        return buffer->ReadObject(deserializer);
    const CIncrementalView view(*buffer->GetObject());
    return deserializer.DeSerializeFrom(view);
}

// Each read looks the name up in this object's own table only: thanks to
// sharing, a snapshot holds every value written into it.
#define HALVANE_INCREMENTAL_READ(Method, Out)                                                                          \
    bool CIncrementalMemDataObject::Method(const char* name, Out value) const                                          \
    {                                                                                                                  \
        const CIncrementalDataBuffer* buffer = Find(name);                                                             \
        return buffer != nullptr && buffer->Method(value);                                                             \
    }

// With a missing name or a value of another kind, the read answers false and leaves the caller's
// variable untouched.
HALVANE_INCREMENTAL_READ(ReadString, char*&)
HALVANE_INCREMENTAL_READ(ReadDouble, double&)
HALVANE_INCREMENTAL_READ(ReadFloat, float&)
HALVANE_INCREMENTAL_READ(ReadInt64, std::int64_t&)
HALVANE_INCREMENTAL_READ(ReadInt, std::int32_t&)
HALVANE_INCREMENTAL_READ(ReadBool, bool&)
#undef HALVANE_INCREMENTAL_READ

bool CIncrementalMemDataObject::ReadBytes(const char* name, unsigned char*& data, std::size_t& size) const
{
    const CIncrementalDataBuffer* buffer = Find(name);
    return buffer != nullptr && buffer->ReadBytes(data, size);
}

bool CIncrementalMemDataObject::ReadBytes(const char* name, unsigned char*& data, int& size) const
{
    const CIncrementalDataBuffer* buffer = Find(name);
    return buffer != nullptr && buffer->ReadBytes(data, size);
}

bool CIncrementalMemDataObject::ReadBytes(const char* name, void* data, std::size_t& size) const
{
    const CIncrementalDataBuffer* buffer = Find(name);
    return buffer != nullptr && buffer->ReadBytes(data, size);
}

bool CIncrementalMemDataObject::Compare(const CIncrementalMemDataObject& other, CIncrementalMemDataObject& output) const
{
    // Cells are shared along this link, so for other pairs a differing pointer would say little
    // about the value. Either direction works: undo compares with the predecessor, redo with the
    // successor.
    if (other.m_previous != this && m_previous != &other)
        return false;
    bool someSkipped = false;
    for (const auto& entry : other.m_values)
    {
        const char* name = entry.first.c_str();
        const Cell& cell = entry.second;
        const Cell* mine = FindCell(name);
        if (mine != nullptr && *mine == cell)
        {
            someSkipped = true;
            continue;
        }
        if (mine != nullptr && HoldsObject(**mine) && HoldsObject(*cell))
        {
            std::unique_ptr<CIncrementalMemDataObject> nested(new CIncrementalMemDataObject(output.m_attributes));
            // Nested objects that are not neighbours (one was rewritten in
            // place) cannot be diffed: B's whole value goes in, never an empty
            // complete object that would reset what it does not hold.
            if ((*mine)->GetObject()->Compare(*cell->GetObject(), *nested))
            {
                // A gap deeper down makes this level partial as well, even if all of its own names
                // differ.
                if (nested->IsIncremental())
                    someSkipped = true;
                Cell difference = std::make_shared<CIncrementalDataBuffer>(output.m_attributes);
                difference->SetObject(std::move(nested));
                output.Insert(name, std::move(difference));
                continue;
            }
        }
        // New names, changed plain values and objects that could not be diffed go in whole,
        // sharing the other object's cell.
        output.Insert(name, cell);
    }
    // From gain 0.5 and pan 0 to gain 0.7 and pan 0 the output holds gain alone and is partial. If
    // nothing was left out, the flag is false and the output reads like a full snapshot.
    output.m_partial = someSkipped;
    return true;
}

} // namespace Orvex::Serialization
