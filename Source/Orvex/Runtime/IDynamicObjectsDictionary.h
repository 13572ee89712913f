#pragma once

#include "Orvex/Runtime/IConstDynamicObjectsDictionary.h"

#include <cstdint>

namespace Orvex::Runtime
{

class IDynamicObjectsDictionary : public virtual IConstDynamicObjectsDictionary
{
public:
    // Removes every entry (one removed event each).
    virtual void Clear() = 0;
    // Inserts the object under a copy of the name; owned = 1 hands it over.
    // False when the name is null or taken, or the object null: an object
    // passed as owned is then deleted, so the caller must not use it again.
    virtual bool AddObject(const char* name, IDynamicObject* object, std::int32_t owned) = 0;
    // Removes the entry (deleting an owned object); a null or unknown name
    // does nothing.
    virtual void RemoveObject(const char* name) = 0;
};

} // namespace Orvex::Runtime
