#pragma once

#include "Orvex/DataModel/Objects/IConstProductInfo.h"

#include <cstdint>

namespace Orvex::Audio::DSP
{

// Index range of the filter categories ("Effect" .. "Other").
constexpr std::int32_t kFilterCategoriesCount = 15;
constexpr std::int32_t kFilterCategoryUndefined = 13;

// The text of a category index, or null outside 0..14.
const char* GetFilterCategoryName(std::int32_t category);
// The index of a category text (exact, case-sensitive), or -1.
std::int32_t FindFilterCategory(const char* text);

// A filter's product description: the product info plus a category index.
class IConstFilterProductInfo : public virtual DataModel::Objects::IConstProductInfo
{
public:
    virtual std::int32_t GetCategory() const = 0;
};

} // namespace Orvex::Audio::DSP
