#include "Orvex/AppEngine/SkinModel/CSkinModelExposure.h"

#include "Orvex/Core/StringUtilities.h"

#include <cstring>
#include <utility>
#include <vector>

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

CSkinModelExposure::CSkinModelExposure(const CSkinModelExposure& other) : m_wildcards(other.m_wildcards)
{
    for (const std::string& text : other.m_texts)
        AddText(text);
}

CSkinModelExposure& CSkinModelExposure::operator=(const CSkinModelExposure& other)
{
    if (this != &other)
    {
        CSkinModelExposure copy(other);
        *this = std::move(copy);
    }
    return *this;
}

void CSkinModelExposure::AddText(const std::string& text)
{
    if (Core::HasWildcards(text.c_str()))
    {
        m_wildcards.insert(text);
        return;
    }
    if (m_exactIds.Contains(text))
        return;
    const std::string_view stored = m_texts.emplace_back(text);
    m_exactIds.Insert(stored);
    for (std::size_t cut = stored.find_first_of(".["); cut != std::string_view::npos;
         cut = stored.find_first_of(".[", cut + 1))
        m_parentIds.Insert(stored.substr(0, cut));
}

void CSkinModelExposure::AddExposedPattern(const char* pattern)
{
    if (pattern == nullptr || *pattern == '\0')
        return;
    // Most patterns are ids without index or wildcard, met again at every
    // link that names them: one lookup when known (an id brought the ids on
    // the way to it when it came), one insertion when new and without a
    // path, and no copies of the parts of a path.
    if (std::strpbrk(pattern, "[*?") == nullptr)
    {
        const std::string_view id(pattern);
        if (m_exactIds.Contains(id))
            return;
        if (id.find('.') == std::string_view::npos)
        {
            m_exactIds.Insert(m_texts.emplace_back(id));
            return;
        }
    }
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
    if (m_exactIds.Contains(id))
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
    // An empty set (the persistent ids of most models) answers without hashing.
    if (id == nullptr || IsEmpty())
        return false;
    if (std::strchr(id, '[') != nullptr)
    {
        const std::string normalised = WithoutIndices(id);
        if (normalised != id && Matches(normalised.c_str()))
            return true;
    }
    return Matches(id);
}

bool CSkinModelExposure::HasExposedBelow(const char* id) const
{
    if (id == nullptr)
        return false;
    // A wildcard may match anything below; so may an open "[", which the
    // rest of a longer id could close.
    if (!m_wildcards.empty())
        return true;
    if (m_parentIds.Contains(id))
        return true;
    const char* open = std::strrchr(id, '[');
    if (open == nullptr)
        return false;
    if (std::strchr(open, ']') == nullptr)
        return true;
    return m_parentIds.Contains(WithoutIndices(id));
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
    std::vector<std::string> exactIds;
    exactIds.reserve(m_exactIds.GetCount());
    m_exactIds.ForEach([&exactIds](std::string_view id) { exactIds.emplace_back(id); });
    const std::set<std::string> wildcards = m_wildcards;
    for (const std::string& entry : exactIds)
        pass(entry);
    for (const std::string& entry : wildcards)
        pass(entry);
}

void CSkinModelExposure::Clear()
{
    m_exactIds.Clear();
    m_parentIds.Clear();
    m_texts.clear();
    m_wildcards.clear();
}

} // namespace Orvex::AppEngine
