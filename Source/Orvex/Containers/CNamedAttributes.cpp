/*
 * Keeps name and value texts in a hash map of raw char arrays, which the map itself does not free.
 * Pairs enter through SetAttribute, which copies both texts, and leave through RemoveAttribute or
 * Clear, which delete them. Copying and assignment also go through SetAttribute, so two tables do
 * not share text. A lookup hands out the stored pointer, which dies once that pair is replaced or
 * removed.
 */
#include "Orvex/Containers/CNamedAttributes.h"

#include "Orvex/Containers/TStdConstValueIterator.h"
#include "Orvex/CoreUtilities/CStringUtilities.h"

#include <cstddef>
#include <memory>

namespace Orvex::Containers
{

namespace
{

constexpr std::size_t kInitialBuckets = 16;

struct CNameOf
{
    const char* operator()(const CNamedAttributes::Map::value_type& entry) const { return entry.first; }
};

struct CValueOf
{
    const char* operator()(const CNamedAttributes::Map::value_type& entry) const { return entry.second; }
};

} // namespace

CNamedAttributes::CNamedAttributes() : m_attributes(kInitialBuckets)
{
    m_attributes.max_load_factor(1.0f);
}

// The object counts as constructed once the delegated constructor returns, so the destructor still
// frees the pairs already copied if CopyFrom throws.
CNamedAttributes::CNamedAttributes(const CNamedAttributes& other) : CNamedAttributes()
{
    CopyFrom(other);
}

CNamedAttributes::CNamedAttributes(const IConstNamedAttributes& other) : CNamedAttributes()
{
    CopyFrom(other);
}

CNamedAttributes::~CNamedAttributes()
{
    Clear();
}

CNamedAttributes& CNamedAttributes::operator=(const CNamedAttributes& other)
{
    return operator=(static_cast<const IConstNamedAttributes&>(other));
}

CNamedAttributes& CNamedAttributes::operator=(const IConstNamedAttributes& other)
{
    // Both sides are compared as interface pointers. Without this test Clear would delete the very
    // texts that CopyFrom is about to read.
    if (&other != static_cast<const IConstNamedAttributes*>(this))
    {
        Clear();
        CopyFrom(other);
    }
    return *this;
}

std::int32_t CNamedAttributes::GetCount() const
{
    return static_cast<std::int32_t>(m_attributes.size());
}

const char* CNamedAttributes::GetAttribute(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    const auto found = m_attributes.find(name);
    return found != m_attributes.end() ? found->second : nullptr;
}

IConstValueIterator<const char*>* CNamedAttributes::GetNamesIterator() const
{
    return new TStdConstValueIterator<const char*, Map, CNameOf>(m_attributes);
}

IConstValueIterator<const char*>* CNamedAttributes::GetValuesIterator() const
{
    return new TStdConstValueIterator<const char*, Map, CValueOf>(m_attributes);
}

void CNamedAttributes::SetAttribute(const char* name, const char* value)
{
    if (name == nullptr)
        return;
    // Copied first: the value may be the stored text of this very attribute.
    char* valueCopy = CoreUtilities::CopyString(value);
    const auto found = m_attributes.find(name);
    // The stored name stays as the key and only the value array is swapped, so pointers to the old
    // value end here.
    if (found != m_attributes.end())
    {
        delete[] found->second;
        found->second = valueCopy;
        return;
    }
    // The guards free both copies if emplace throws; they let go only once the map holds the
    // pointers.
    std::unique_ptr<char[]> nameCopy(CoreUtilities::CopyString(name));
    std::unique_ptr<char[]> ownedValue(valueCopy);
    m_attributes.emplace(nameCopy.get(), ownedValue.get());
    nameCopy.release();
    ownedValue.release();
}

void CNamedAttributes::RemoveAttribute(const char* name)
{
    if (name == nullptr)
        return;
    const auto found = m_attributes.find(name);
    if (found == m_attributes.end())
        return;
    // Both pointers are saved before erase destroys the entry, and the texts are deleted after it,
    // so the map does not hold a key to freed text.
    const char* key = found->first;
    char* value = found->second;
    m_attributes.erase(found);
    delete[] key;
    delete[] value;
}

void CNamedAttributes::Clear()
{
    for (auto& entry : m_attributes)
    {
        delete[] entry.first;
        delete[] entry.second;
    }
    m_attributes.clear();
}

void CNamedAttributes::CopyFrom(const IConstNamedAttributes& other)
{
    std::unique_ptr<IConstValueIterator<const char*>> names(other.GetNamesIterator());
    std::unique_ptr<IConstValueIterator<const char*>> values(other.GetValuesIterator());
    if (names == nullptr || values == nullptr)
        return;
    // The two walks advance in step, so a name meets its own value; a name seen twice keeps the
    // later value.
    for (names->First(), values->First(); !names->IsDone() && !values->IsDone(); names->Next(), values->Next())
        SetAttribute(names->GetValue(), values->GetValue());
}

} // namespace Orvex::Containers
