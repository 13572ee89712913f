#pragma once

#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/TDynamicVector.h"

#include <cstdint>

namespace Orvex
{
namespace CoreUtilities
{

// A list of texts; as a folder list (search path) it holds normalised folder
// paths in priority order. Not thread-safe.
template <typename TString = Core::CCharString>
class TStringVector : public Core::TDynamicVector<TString>
{
public:
    // The entry's text; an index out of range gives entry 0; null when empty.
    const char* GetAtOrFirst(std::int32_t index) const
    {
        if (this->IsEmpty())
            return nullptr;
        if (index < 0 || index >= this->GetCount())
            index = 0;
        return this->GetAt(index).GetString();
    }
};

} // namespace CoreUtilities
} // namespace Orvex
