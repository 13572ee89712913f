#include "Orvex/AppEngine/SkinModel/CSkinModelExposure.h"

#include "Orvex/Core/StringUtilities.h"

#include <cstring>

namespace Orvex::AppEngine
{

namespace
{

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

// list[3].x -> list[].x; a "[" without its "]" keeps the rest as it is.
std::string WithoutIndices(const char* id)
{
    std::string normalised;
    const char* at = id;
    while (const char* open = std::strchr(at, '['))
    {
        const char* close = std::strchr(open, ']');
        if (close == nullptr)
            break;
        normalised.append(at, open + 1);
        at = close;
    }
    normalised.append(at);
    return normalised;
}

} // namespace

void CSkinModelExposure::AddText(const std::string& text)
{
    if (Core::HasWildcards(text.c_str()))
        m_wildcards.insert(text);
    else
        m_exactIds.insert(text);
}

void CSkinModelExposure::AddExposedPattern(const char* pattern)
{
    if (pattern == nullptr || *pattern == '\0')
        return;
    std::string text(pattern);
    ReplaceAll(text, "[*]", "[]");
    for (std::size_t dot = text.find('.'); dot != std::string::npos; dot = text.find('.', dot + 1))
        AddText(text.substr(0, dot));
    AddText(text);
    for (std::size_t open = text.find('['); open != std::string::npos; open = text.find('[', open + 1))
    {
        if (open > 0)
            AddText(text.substr(0, open));
    }
}

bool CSkinModelExposure::Matches(const char* id) const
{
    if (m_exactIds.count(id) != 0)
        return true;
    for (const std::string& pattern : m_wildcards)
    {
        if (Core::WildcardMatch(id, pattern.c_str()))
            return true;
    }
    return false;
}

bool CSkinModelExposure::IsExposed(const char* id) const
{
    if (id == nullptr)
        return false;
    if (std::strchr(id, '[') != nullptr)
    {
        const std::string normalised = WithoutIndices(id);
        if (normalised != id && Matches(normalised.c_str()))
            return true;
    }
    return Matches(id);
}

void CSkinModelExposure::ExposeObjects(ISkinModelExposure& target, const char* prefix, const char* replacement) const
{
    const std::string under = prefix != nullptr && *prefix != '\0' ? std::string(prefix) + '.' : std::string();
    const std::string rerooted = replacement != nullptr ? std::string(replacement) + '.' : std::string();
    auto pass = [&](const std::string& entry) {
        if (under.empty() || entry.compare(0, under.size(), under) != 0)
            target.AddExposedPattern(entry.c_str());
        else
            target.AddExposedPattern((rerooted + entry.substr(under.size())).c_str());
    };
    // The target may be this set: copy first.
    const std::unordered_set<std::string> exactIds = m_exactIds;
    const std::set<std::string> wildcards = m_wildcards;
    for (const std::string& entry : exactIds)
        pass(entry);
    for (const std::string& entry : wildcards)
        pass(entry);
}

void CSkinModelExposure::Clear()
{
    m_exactIds.clear();
    m_wildcards.clear();
}

} // namespace Orvex::AppEngine
