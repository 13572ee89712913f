#pragma once

namespace Orvex::AppEngine
{

// A set of object-id patterns and one question: is this id in the set? "*"
// matches any run of characters, dots included, "?" any one character.
class ISkinModelExposure
{
public:
    // Adds the pattern and the ids of its parents (a, a.b for a.b.c; list for
    // list[].x); "[*]" stands for any collection index.
    virtual void AddExposedPattern(const char* pattern) = 0;
    virtual bool IsExposed(const char* id) const = 0;
    // False only when no id under id (id, then "." or "[", then more) can be
    // exposed, so that the ids of its sub-objects need not be made and asked
    // for one by one; true is always a safe answer.
    virtual bool HasExposedBelow(const char* id) const
    {
        (void)id;
        return true;
    }
    // Adds every entry of this set to the target; an entry under the prefix
    // and a dot is re-rooted under the replacement (null: at the top).
    virtual void ExposeObjects(ISkinModelExposure& target, const char* prefix, const char* replacement) const = 0;
    virtual ~ISkinModelExposure() = default;
};

} // namespace Orvex::AppEngine
