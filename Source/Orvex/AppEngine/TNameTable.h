#pragma once

#include "Orvex/Core/CCharEquals.h"
#include "Orvex/Core/CCharHash.h"

#include <boost/unordered_map.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

namespace Orvex::AppEngine
{

// A hash map from names (own copies, compared byte-wise, 64-bit FNV-1a hash,
// 16 initial buckets, load factor at most 1) to values of T, which must be
// movable (owning pointers, flags). The parser's tables of handlers,
// definitions, templates and known files. Belongs to one thread.
template <typename T>
class TNameTable
{
public:
    using Map = boost::unordered_map<const char*, T, Core::CCharHash, Core::CCharEquals>;

    TNameTable() : m_map(16) { m_map.max_load_factor(1.0F); }
    ~TNameTable() { Clear(); }
    TNameTable(const TNameTable&) = delete;
    TNameTable& operator=(const TNameTable&) = delete;

    // Null when absent. An empty table (no definitions, no templates: most
    // documents) answers without hashing the name, and so does a table for
    // a name whose length or first byte none of its names has (the end
    // handlers, for most elements).
    T* Find(const char* name)
    {
        if (!MayHold(name))
            return nullptr;
        const auto found = m_map.find(name);
        return found != m_map.end() ? &found->second : nullptr;
    }
    const T* Find(const char* name) const
    {
        if (!MayHold(name))
            return nullptr;
        const auto found = m_map.find(name);
        return found != m_map.end() ? &found->second : nullptr;
    }

    // Adds the value unless the name is taken; false (value dropped) then.
    bool Insert(const char* name, T value)
    {
        if (m_map.find(name) != m_map.end())
            return false;
        Note(name);
        m_map.emplace(CopyName(name), std::move(value));
        return true;
    }

    // Adds or replaces; a replaced value is destroyed first.
    void Set(const char* name, T value)
    {
        const auto found = m_map.find(name);
        if (found != m_map.end())
        {
            found->second = T();
            found->second = std::move(value);
            return;
        }
        Note(name);
        m_map.emplace(CopyName(name), std::move(value));
    }

    // Removes the entry and hands its value out (a default T when absent).
    T Take(const char* name)
    {
        const auto found = m_map.find(name);
        if (found == m_map.end())
            return T();
        T value = std::move(found->second);
        const char* key = found->first;
        m_map.erase(found);
        delete[] key;
        return value;
    }

    bool Erase(const char* name)
    {
        const auto found = m_map.find(name);
        if (found == m_map.end())
            return false;
        const char* key = found->first;
        m_map.erase(found);
        delete[] key;
        return true;
    }

    void Clear()
    {
        // Values go before their names: a value's destructor may still read
        // its own name.
        Map old(16);
        old.swap(m_map);
        m_map.max_load_factor(1.0F);
        m_lengths = 0;
        m_firstBytes = 0;
        for (auto& entry : old)
            entry.second = T();
        for (auto& entry : old)
            delete[] entry.first;
    }

    // Destroys every value (each becomes a default T) and keeps the names:
    // a table that is filled again with the same names, as the parser's
    // handlers are at every read, then allocates nothing for them.
    void ResetValues()
    {
        for (auto& entry : m_map)
            entry.second = T();
    }

    std::size_t GetCount() const { return m_map.size(); }
    bool IsEmpty() const { return m_map.empty(); }
    // Iteration in table order: pairs of (const char* name, T value).
    typename Map::iterator begin() { return m_map.begin(); }
    typename Map::iterator end() { return m_map.end(); }
    typename Map::const_iterator begin() const { return m_map.begin(); }
    typename Map::const_iterator end() const { return m_map.end(); }

private:
    static std::uint64_t LengthBit(std::size_t length) { return std::uint64_t{1} << (length < 63 ? length : 63); }
    static std::uint64_t FirstByteBit(const char* name)
    {
        return std::uint64_t{1} << (static_cast<unsigned char>(name[0]) & 63U);
    }
    // Notes the name's length and first byte, so that most names of
    // another length or start are answered without hashing.
    void Note(const char* name)
    {
        if (name == nullptr)
            return;
        m_lengths |= LengthBit(std::strlen(name));
        m_firstBytes |= FirstByteBit(name);
    }
    bool MayHold(const char* name) const
    {
        if (m_map.empty())
            return false;
        if (name == nullptr)
            return true;
        return (m_firstBytes & FirstByteBit(name)) != 0 && (m_lengths & LengthBit(std::strlen(name))) != 0;
    }
    static const char* CopyName(const char* name)
    {
        const std::size_t length = name != nullptr ? std::strlen(name) : 0;
        char* copy = new char[length + 1];
        if (length > 0)
            std::memcpy(copy, name, length);
        copy[length] = '\0';
        return copy;
    }

    Map m_map;
    // Of every name added since the last Clear (a removed one stays noted).
    std::uint64_t m_lengths = 0;
    std::uint64_t m_firstBytes = 0;
};

} // namespace Orvex::AppEngine
