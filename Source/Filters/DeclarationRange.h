#pragma once

#include "Filters/CHalvaneFilter.h"

namespace PluginsFilters
{

// The range, default and unit of a declared parameter from what a script or
// module gave (null: not given): a given minimum or maximum makes a range,
// the default falls back to the minimum, an empty range falls back to 0..1
// without a range, and a missing unit is "%" for a parameter without a range.
void ApplyDeclaredRange(CHalvaneFilter::ParamDeclaration& declaration, const double* min, const double* max,
                        const double* defaultValue, const char* unit);

// A declared text (null: none); an empty one keeps no buffer, as most of a
// filter's declaration texts are.
void AssignDeclaredText(Orvex::Core::CCharString& target, const char* text);

} // namespace PluginsFilters
