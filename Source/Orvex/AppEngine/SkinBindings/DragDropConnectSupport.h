#pragma once

#include <string>
#include <vector>

namespace Orvex::Core
{
class IMessageLog;
}

namespace Orvex::Runtime
{
class IDynamicObject;
}

// What the drag and drop connections share. GUI thread.
namespace Orvex::AppEngine
{

class IConstAppObjectsDictionary;

// The items of a separated list as written (not trimmed): null or "" gives
// no item, "a;;b" three.
std::vector<std::string> SplitList(const char* text, char separator);

// The model object of the id when it offers the interface (type GUID); null
// otherwise, after the dictionary reported a missing id or the log got the
// id followed by the refusal text.
Runtime::IDynamicObject* FindObjectOffering(IConstAppObjectsDictionary* dictionary, const std::string& id,
                                            const char* interfaceGUID, Core::IMessageLog* log, const char* refusal);

} // namespace Orvex::AppEngine
