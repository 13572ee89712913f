#pragma once

#include <cstdint>

namespace OrvexExt::VST3Plugin
{

// The VST3 sub-categories of a package category code ("Fx" for codes
// outside the table).
const char* GetCategoryName(std::int32_t category);

} // namespace OrvexExt::VST3Plugin
