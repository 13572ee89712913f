/*
 * Decides which names a file dialog's filter lets through. A filter is a list of shell patterns
 * separated by semicolons; AnyPattern splits and trims it, and the two public tests differ only in
 * how they treat catch-all patterns.
 */
#include "Platform/Windowing/FileDialogPatterns.h"

#include "Platform/Windowing/FileDialogRequest.h"

#include <fnmatch.h>

#include <algorithm>
#include <cstddef>

namespace Platform::Windowing
{

namespace
{

std::string TrimPattern(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
    {
        return {};
    }
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool IsCatchAll(const std::string& pattern)
{
    // Needs its own test because fnmatch wants a real dot for "*.*" and would refuse "README".
    return pattern == "*.*" || pattern == "*";
}

// Calls `match` with each trimmed, non-empty pattern until it answers true.
template <typename TMatch>
bool AnyPattern(const std::string& patterns, TMatch match)
{
    std::size_t start = 0;
    // An empty list gives one empty pattern, which is skipped, so nothing matches.
    while (start <= patterns.size())
    {
        std::size_t end = patterns.find(';', start);
        if (end == std::string::npos)
        {
            end = patterns.size();
        }
        const std::string pattern = TrimPattern(patterns.substr(start, end - start));
        if (!pattern.empty() && match(pattern))
        {
            return true;
        }
        start = end + 1;
    }
    return false;
}

bool Matches(const std::string& pattern, const std::string& name)
{
    // Ignores case; a leading dot must be matched by a dot in the pattern, so "*.txt" refuses
    // ".a.txt".
    return fnmatch(pattern.c_str(), name.c_str(), FNM_CASEFOLD | FNM_PERIOD) == 0;
}

} // namespace

bool MatchesFilterPatterns(const std::string& name, const std::string& patterns)
{
    return AnyPattern(patterns,
                      [&name](const std::string& pattern) { return IsCatchAll(pattern) || Matches(pattern, name); });
}

bool FilterTakesFolder(const std::string& name, const std::string& patterns)
{
    // Catch-alls are left out, or "*.*" would take every folder.
    return AnyPattern(patterns,
                      [&name](const std::string& pattern) { return !IsCatchAll(pattern) && Matches(pattern, name); });
}

std::string SelectedFilterPatterns(const FileDialogRequest& request)
{
    // Also keeps the clamp below from getting an upper bound of -1.
    if (request.filters.empty())
    {
        return {};
    }
    // The index counts from 1: with three filters, 0 gives the first and 9 the third.
    const int index = std::clamp(request.filterIndex - 1, 0, static_cast<int>(request.filters.size()) - 1);
    return request.filters[static_cast<std::size_t>(index)].second;
}

} // namespace Platform::Windowing
