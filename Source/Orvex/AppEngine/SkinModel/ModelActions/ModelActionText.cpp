/*
 * Turns the raw attribute text of model actions into strings, lists, paths and flags. The
 * functions share no state, and those that read lists, paths or flags take null as empty or unset.
 * A folder list runs through NormalizedPath, then SplitList, then NormalizedPath again for each
 * part.
 */
#include "Orvex/AppEngine/SkinModel/ModelActions/ModelActionText.h"

#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/StringUtilities.h"
#include "Orvex/CoreUtilities/PathUtilities.h"

#include <cstring>

namespace Orvex::AppEngine::ModelActions
{

std::string GetAttributeText(const Containers::IConstNamedAttributes& attributes, const char* name)
{
    const char* value = attributes.GetAttribute(name);
    return value != nullptr ? value : "";
}

std::vector<std::string> SplitList(const char* text, bool keepEmpty)
{
    std::vector<std::string> parts;
    if (text == nullptr || text[0] == '\0')
        return parts;
    const char* start = text;
    for (;;)
    {
        const char* end = std::strchr(start, ';');
        std::string part = end != nullptr ? std::string(start, end) : std::string(start);
        // With keepEmpty, "a;;b;" gives four parts: "a", "", "b" and a last "" after the final
        // separator. Without it the parts are "a" and "b".
        if (keepEmpty || !part.empty())
            parts.push_back(std::move(part));
        if (end == nullptr)
            break;
        start = end + 1;
    }
    return parts;
}

std::string NormalizedPath(const char* text)
{
    Core::CCharString path(text != nullptr ? text : "");
    CoreUtilities::NormalizePath(path);
    // A path without a buffer gives null here, which std::string cannot be built from.
    return path.GetString() != nullptr ? path.GetString() : "";
}

std::vector<std::string> SplitPathList(const char* text)
{
    std::vector<std::string> paths;
    for (const std::string& part : SplitList(NormalizedPath(text).c_str(), false))
    {
        std::string path = NormalizedPath(part.c_str());
        if (!path.empty())
            paths.push_back(std::move(path));
    }
    return paths;
}

std::string JoinPath(const std::string& first, const std::string& second)
{
    // An empty first part must not gain a separator, or a relative second part would become
    // rooted.
    if (first.empty() || first.back() == '/')
        return first + second;
    return first + "/" + second;
}

bool MatchesAnyPattern(const char* text, const std::vector<std::string>& patterns)
{
    for (const std::string& pattern : patterns)
    {
        if (Core::WildcardMatch(text, pattern.c_str(), false))
            return true;
    }
    return false;
}

bool IsExactlyTrue(const char* text)
{
    return text != nullptr && std::strcmp(text, "true") == 0;
}

} // namespace Orvex::AppEngine::ModelActions
