#pragma once

#include <string>
#include <vector>

namespace Orvex::Containers
{
class IConstNamedAttributes;
}

namespace Orvex::AppEngine::ModelActions
{

// The attribute's text; "" when it is absent.
std::string GetAttributeText(const Containers::IConstNamedAttributes& attributes, const char* name);

// The parts of a ';'-separated list; with keepEmpty an empty part between two
// separators is a part of its own, otherwise empty parts are dropped. A null
// or empty text has no part.
std::vector<std::string> SplitList(const char* text, bool keepEmpty);

// The text normalised as a path ('\' read as '/', "." and ".." resolved,
// trailing separators removed); null reads as "".
std::string NormalizedPath(const char* text);

// A ';'-separated list of folders: the whole text normalised as a path, then
// split, each part normalised again and empty parts dropped.
std::vector<std::string> SplitPathList(const char* text);

// Joins two path parts with '/' unless the first is empty or ends with one.
std::string JoinPath(const std::string& first, const std::string& second);

// True when the text matches one of the ';'-separated patterns ('*' and '?',
// ASCII letters without case).
bool MatchesAnyPattern(const char* text, const std::vector<std::string>& patterns);

// The attribute flags of the model actions: only the exact text "true" sets them.
bool IsExactlyTrue(const char* text);

} // namespace Orvex::AppEngine::ModelActions
