#include "Orvex/AppEngine/CSkinModelExposure.h"

#include "Orvex/Core/StringUtilities.h"

#include <algorithm>

namespace Orvex::AppEngine
{

void CSkinModelExposure::AddExposedPattern(const char* pattern)
{
    if (pattern == nullptr || *pattern == '\0')
        return;
    // Exact ids are compared directly: most patterns name one object.
    std::vector<std::string>& list = Core::HasWildcards(pattern) ? m_wildcards : m_exactIds;
    if (std::find(list.begin(), list.end(), pattern) == list.end())
        list.emplace_back(pattern);
}

bool CSkinModelExposure::IsExposed(const char* id) const
{
    if (id == nullptr)
        return false;
    if (std::find(m_exactIds.begin(), m_exactIds.end(), id) != m_exactIds.end())
        return true;
    return std::any_of(m_wildcards.begin(), m_wildcards.end(),
                       [id](const std::string& pattern) { return Core::WildcardMatch(id, pattern.c_str()); });
}

void CSkinModelExposure::Clear()
{
    m_exactIds.clear();
    m_wildcards.clear();
}

} // namespace Orvex::AppEngine
