#pragma once

namespace Orvex::Core
{
class CCharString;
}
namespace Orvex::Containers
{
class IConstNamedAttributes;
class INamedAttributes;
} // namespace Orvex::Containers

namespace Orvex::AppEngine
{

// Substitutes delimiter-name-delimiter references in place with the values
// the table holds for those names; true when something was replaced. The
// closing delimiter of a reference opens the next candidate, so "$a$b$" gives
// the values of a and b side by side; an unknown name keeps its delimiters.
// The result is charged to the thread's parse budget (CParseBudget); when the
// budget runs out the text is left unchanged and the result is false.
bool ExpandVariables(const Containers::IConstNamedAttributes& values, Core::CCharString& text, char delimiter);

// ExpandVariables on every value; only changed values are written back. True
// when any changed.
bool ExpandVariablesInAttributes(const Containers::IConstNamedAttributes& values,
                                 Containers::INamedAttributes& attributes, char delimiter);

// Sets every attribute of source in out, its value expanded (one write per
// attribute: the cheap way to make an expanded copy).
void CopyExpandedAttributes(const Containers::IConstNamedAttributes& values,
                            const Containers::IConstNamedAttributes& source, Containers::INamedAttributes& out,
                            char delimiter);

// True when some value of the table holds the delimiter.
bool HasDelimiter(const Containers::IConstNamedAttributes& attributes, char delimiter);

} // namespace Orvex::AppEngine
