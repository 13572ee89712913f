#pragma once

#include "Orvex/Containers/INamedAttributes.h"
#include "Orvex/Core/CCharEquals.h"
#include "Orvex/Core/CCharHash.h"

#include <boost/unordered_map.hpp>

#include <cstdint>

namespace Orvex::Containers
{

// A table of named text attributes: own copies of every name and value (a
// value may be null), case-sensitive names, hash order. Belongs to one thread.
class CNamedAttributes : public INamedAttributes
{
public:
    virtual std::int32_t GetCount() const;

    CNamedAttributes();
    CNamedAttributes(const CNamedAttributes& other);
    explicit CNamedAttributes(const IConstNamedAttributes& other);
    ~CNamedAttributes() override;

    // Clear, then copy every pair of the source; assigning a table to itself
    // leaves it as it is.
    CNamedAttributes& operator=(const CNamedAttributes& other);
    CNamedAttributes& operator=(const IConstNamedAttributes& other);

    const char* GetAttribute(const char* name) const override;
    IConstValueIterator<const char*>* GetNamesIterator() const override;
    IConstValueIterator<const char*>* GetValuesIterator() const override;
    void SetAttribute(const char* name, const char* value) override;
    void RemoveAttribute(const char* name) override;
    void Clear() override;

    // Keys and values are array-new copies owned by the table.
    using Map = boost::unordered_map<const char*, char*, Core::CCharHash, Core::CCharEquals>;

private:
    void CopyFrom(const IConstNamedAttributes& other);

    Map m_attributes;
};

} // namespace Orvex::Containers
