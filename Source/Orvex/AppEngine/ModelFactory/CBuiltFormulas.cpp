/*
 * Stores built formula functions in three maps, one for each kind, under a key made of the formula
 * text and its variable names. Keep adds a function under its key; the matching TakeOrBuild call
 * removes one and passes its ownership on, or builds a new one when the key has none left.
 */
#include "Orvex/AppEngine/ModelFactory/CBuiltFormulas.h"

#include "Orvex/Math/FormulaBuilders.h"

#include <utility>

namespace Orvex::AppEngine
{

namespace
{

// The text, then each variable name, each after a NUL (which none of them
// can hold).
std::string BuiltFormulaKey(const char* text, const char* first = nullptr, const char* second = nullptr)
{
    // Text "a*x" with variable "x" gives "a*x", NUL, "x", NUL. Without the separators, "ab" with
    // "c" and "a" with "bc" would share a key. A null name counts as an empty one.
    std::string key(text);
    for (const char* name : {first, second})
    {
        key.push_back('\0');
        if (name != nullptr)
            key += name;
    }
    return key;
}

} // namespace

template <typename T>
void CBuiltFormulas::KeepIn(Kept<T>& kept, std::string key, std::unique_ptr<T> function)
{
    // Equal formulas queue under one key, so a formula kept twice can be taken twice.
    if (function != nullptr)
        kept[std::move(key)].push_back(std::move(function));
}

template <typename T>
std::unique_ptr<T> CBuiltFormulas::TakeFrom(Kept<T>& kept, const std::string& key)
{
    const auto found = kept.find(key);
    if (found == kept.end())
        return nullptr;
    std::unique_ptr<T> function = std::move(found->second.back());
    found->second.pop_back();
    // An emptied list is erased at once, so a key that is found has at least one function and
    // back() above is valid.
    if (found->second.empty())
        kept.erase(found);
    return function;
}

void CBuiltFormulas::Keep(const char* text, std::unique_ptr<Constant> function)
{
    if (text != nullptr)
        KeepIn(m_constants, BuiltFormulaKey(text), std::move(function));
}

void CBuiltFormulas::Keep(const char* text, const char* variable, std::unique_ptr<Curve> function)
{
    if (text != nullptr)
        KeepIn(m_curves, BuiltFormulaKey(text, variable), std::move(function));
}

void CBuiltFormulas::Keep(const char* text, const char* xVariable, const char* yVariable,
                          std::unique_ptr<Surface> function)
{
    if (text != nullptr)
        KeepIn(m_surfaces, BuiltFormulaKey(text, xVariable, yVariable), std::move(function));
}

CBuiltFormulas::Constant* CBuiltFormulas::TakeOrBuildConstant(const char* text)
{
    // The null test must come first, since a std::string cannot be made from null; the empty test
    // saves building a key when nothing is kept.
    std::unique_ptr<Constant> kept = text != nullptr && !m_constants.empty() ? TakeFrom(m_constants, BuiltFormulaKey(text)) : nullptr;
    if (kept != nullptr)
        return kept.release();
    return CreateParametrizedConstantFromFormula(text);
}

CBuiltFormulas::Curve* CBuiltFormulas::TakeOrBuildCurve(const char* text, const char* variable)
{
    std::unique_ptr<Curve> kept = text != nullptr && !m_curves.empty() ? TakeFrom(m_curves, BuiltFormulaKey(text, variable)) : nullptr;
    if (kept != nullptr)
        return kept.release();
    return CreateParametrizedFunctionFromFormula(text, variable);
}

CBuiltFormulas::Surface* CBuiltFormulas::TakeOrBuildSurface(const char* text, const char* xVariable,
                                                            const char* yVariable)
{
    // Variable order is part of the key: a surface kept for x, y is not found for y, x and is
    // built anew.
    std::unique_ptr<Surface> kept = text != nullptr && !m_surfaces.empty() ? TakeFrom(m_surfaces, BuiltFormulaKey(text, xVariable, yVariable)) : nullptr;
    if (kept != nullptr)
        return kept.release();
    return CreateParametrizedBinaryFunctionFromFormula(text, xVariable, yVariable);
}

void CBuiltFormulas::Clear()
{
    // Destroys only functions still held; those already taken belong to their callers.
    m_constants.clear();
    m_curves.clear();
    m_surfaces.clear();
}

bool CBuiltFormulas::IsEmpty() const
{
    return m_constants.empty() && m_curves.empty() && m_surfaces.empty();
}

} // namespace Orvex::AppEngine
