#pragma once

#include "Orvex/Math/IBinaryFunction.h"
#include "Orvex/Math/IConstant.h"
#include "Orvex/Math/IFunction.h"
#include "Orvex/Math/TIParametrizedFunction.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Orvex::AppEngine
{

// The formulas of one read of a model document: the pre-parse builds each
// formula element's function to learn the names it refers to, and keeps it
// here; the main pass takes a kept function of the same kind, text and
// variable names instead of parsing the text again, and builds one only
// when none is kept. Each kept function is handed out once. Used on one thread.
class CBuiltFormulas
{
public:
    using Constant = Math::TIParametrizedFunction<Math::IConstant>;
    using Curve = Math::TIParametrizedFunction<Math::IFunction>;
    using Surface = Math::TIParametrizedFunction<Math::IBinaryFunction>;

    // Null functions (texts that are no formula) are not kept.
    void Keep(const char* text, std::unique_ptr<Constant> function);
    void Keep(const char* text, const char* variable, std::unique_ptr<Curve> function);
    void Keep(const char* text, const char* xVariable, const char* yVariable, std::unique_ptr<Surface> function);

    // A kept function of the text and variables, else a new one built from
    // the text (null when it is not a formula); the caller owns it.
    Constant* TakeOrBuildConstant(const char* text);
    Curve* TakeOrBuildCurve(const char* text, const char* variable);
    Surface* TakeOrBuildSurface(const char* text, const char* xVariable, const char* yVariable);

    // Drops every kept function (a read has ended, or a new one starts).
    void Clear();
    bool IsEmpty() const;

private:
    template <typename T>
    using Kept = std::unordered_map<std::string, std::vector<std::unique_ptr<T>>>;

    template <typename T>
    static void KeepIn(Kept<T>& kept, std::string key, std::unique_ptr<T> function);
    template <typename T>
    static std::unique_ptr<T> TakeFrom(Kept<T>& kept, const std::string& key);

    Kept<Constant> m_constants;
    Kept<Curve> m_curves;
    Kept<Surface> m_surfaces;
};

} // namespace Orvex::AppEngine
