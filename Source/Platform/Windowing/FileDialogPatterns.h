#pragma once

#include <string>

namespace Platform::Windowing
{

// Whether a name matches one of a filter's ';'-separated patterns (case
// ignored; "*.*" and "*" match every name).
bool MatchesFilterPatterns(const std::string& name, const std::string& patterns);

// Whether a folder of that name is one file to the filter: a bundle such as
// "Echo.vst3" under "*.vst3", chosen rather than entered. Only patterns that
// name something take folders; "*" and "*.*" take none.
bool FilterTakesFolder(const std::string& name, const std::string& patterns);

// The patterns of the request's selected filter; empty without filters.
struct FileDialogRequest;
std::string SelectedFilterPatterns(const FileDialogRequest& request);

} // namespace Platform::Windowing
