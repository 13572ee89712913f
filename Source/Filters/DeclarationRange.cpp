/*
 * Completes a parameter's declaration from optional values, settling the range before the unit
 * because the unit's fallback depends on it.
 */
#include "Filters/DeclarationRange.h"

namespace PluginsFilters
{

void ApplyDeclaredRange(CHalvaneFilter::ParamDeclaration& declaration, const double* min, const double* max,
                        const double* defaultValue, const char* unit)
{
    declaration.min = min != nullptr ? *min : 0.0;
    declaration.max = max != nullptr ? *max : 1.0;
    declaration.hasRange = min != nullptr || max != nullptr;
    declaration.defaultValue = defaultValue != nullptr ? *defaultValue : declaration.min;
    // An empty range cannot be mapped onto a control: it falls back to 0..1.
    if (declaration.hasRange && declaration.min == declaration.max)
    {
        // A minimum of 1 given alone meets the fallback maximum of 1 and ends here; its given
        // default is dropped too.
        declaration.hasRange = false;
        declaration.min = 0.0;
        declaration.max = 1.0;
        declaration.defaultValue = 0.0;
    }
    // An empty unit that was given stays empty; only a null one can become "%".
    AssignDeclaredText(declaration.unit, unit != nullptr ? unit : (declaration.hasRange ? "" : "%"));
}

void AssignDeclaredText(Orvex::Core::CCharString& target, const char* text)
{
    target.Assign(text != nullptr && text[0] != '\0' ? text : nullptr);
}

} // namespace PluginsFilters
