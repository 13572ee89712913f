#pragma once

#include "Orvex/Core/CCharHash.h"
#include "Orvex/Serialization/IReadWriteDataStream.h"

#include <boost/unordered_map.hpp>
#include <cstdint>
#include <memory>
#include <string>

namespace Orvex::Serialization
{
class CIncrementalDataBuffer;

// An in-memory data object for undo snapshots. A value equal to the same-named
// value of the previous snapshot is not copied: the snapshot shares the
// previous snapshot's cell, so a series of snapshots costs memory only for
// what changed. The object tells whether all it holds equals the previous
// snapshot, and computes the difference of two neighbours as a stream that
// restores only the values that differ. Not thread-safe.
class CIncrementalMemDataObject : public virtual IReadWriteDataStream
{
public:
    // A value cell, shared by every snapshot whose value is equal.
    using Cell = std::shared_ptr<CIncrementalDataBuffer>;

    // A snapshot written relative to previous (not owned, may be null).
    CIncrementalMemDataObject(const CIncrementalMemDataObject* previous, bool partial,
                              const Containers::IConstNamedAttributes* attributes);
    // A stand-alone object: the difference objects of the history.
    explicit CIncrementalMemDataObject(const Containers::IConstNamedAttributes* attributes);
    ~CIncrementalMemDataObject() override;
    CIncrementalMemDataObject(const CIncrementalMemDataObject&) = delete;
    CIncrementalMemDataObject& operator=(const CIncrementalMemDataObject&) = delete;

    virtual bool HasValue(const char* name) const;
    virtual void Clear();
    // True also when the name was absent.
    virtual bool RemoveValue(const char* name);

    bool IsIncremental() const override { return m_partial; }
    bool ReadObject(const char* name, IDeSerialize& deserializer) const override;
    bool ReadBytes(const char* name, unsigned char*& data, std::size_t& size) const override;
    bool ReadBytes(const char* name, unsigned char*& data, int& size) const override;
    bool ReadString(const char* name, char*& text) const override;
    bool ReadDouble(const char* name, double& value) const override;
    bool ReadFloat(const char* name, float& value) const override;
    bool ReadInt64(const char* name, std::int64_t& value) const override;
    bool ReadInt(const char* name, std::int32_t& value) const override;
    bool ReadBool(const char* name, bool& value) const override;
    bool ReadBytes(const char* name, void* buffer, std::size_t& size) const override;
    const Containers::IConstNamedAttributes* GetAttributes() const override { return m_attributes; }

    bool WriteObject(const char* name, const ISerialize& serializer) override;
    bool WriteBytes(const char* name, const void* data, std::size_t size) override;
    bool WriteString(const char* name, const char* text) override;
    bool WriteDouble(const char* name, double value) override;
    bool WriteFloat(const char* name, float value) override;
    bool WriteInt64(const char* name, std::int64_t value) override;
    bool WriteInt(const char* name, std::int32_t value) override;
    bool WriteBool(const char* name, bool value) override;

    // True when a previous snapshot is set and every value held shares the
    // previous snapshot's cell: only the last write of a name counts.
    bool IsIdentical() const;
    // Fills output with what a reader needs to go from this snapshot to
    // other; false, with output untouched, unless one is the other's previous.
    bool Compare(const CIncrementalMemDataObject& other, CIncrementalMemDataObject& output) const;
    // Before a snapshot is rewritten in place.
    void ResetIdentical();
    // Forgets the previous snapshot (which is about to be deleted), in nested
    // objects too.
    void Detach();

    const CIncrementalMemDataObject* GetPrevious() const { return m_previous; }
    std::size_t GetCount() const { return m_values.size(); }
    // The cell under a name, or null: lets callers see sharing.
    const Cell* FindCell(const char* name) const;

private:
    friend class CIncrementalDataBuffer;

    struct CNameHash
    {
        std::size_t operator()(const std::string& name) const { return Core::CCharHash()(name.c_str()); }
        std::size_t operator()(const char* name) const { return Core::CCharHash()(name); }
    };
    struct CNameEquals
    {
        bool operator()(const std::string& a, const std::string& b) const { return a == b; }
        bool operator()(const char* a, const std::string& b) const { return b == a; }
        bool operator()(const std::string& a, const char* b) const { return a == b; }
    };
    using ValueMap = boost::unordered_map<std::string, Cell, CNameHash, CNameEquals>;
    class CIncrementalView;

    // A nested object written relative to the nested object of a previous
    // cell: it keeps that cell alive, so it never points into freed memory
    // once the snapshot that held the cell is cleared or deleted.
    CIncrementalMemDataObject(Cell previousCell, const Containers::IConstNamedAttributes* attributes);

    // With incremental set, the nested object reads as an incremental stream
    // whatever its own flag: a sub-node has its parent's flag.
    bool ReadNested(const char* name, IDeSerialize& deserializer, bool incremental) const;
    const CIncrementalDataBuffer* Find(const char* name) const;
    const Cell* FindPreviousCell(const char* name) const;
    // The shared write of every value kind: equal(buffer) tests the previous
    // cell, write(buffer) stores the value into a new one.
    template <typename TEqual, typename TWrite>
    bool WriteValue(const char* name, TEqual equal, TWrite write);
    void Insert(const char* name, Cell cell);

    const CIncrementalMemDataObject* m_previous;
    Cell m_previousCell;
    ValueMap m_values;
    bool m_identicalAllowed;
    bool m_partial;
    const Containers::IConstNamedAttributes* m_attributes;
};

} // namespace Orvex::Serialization
