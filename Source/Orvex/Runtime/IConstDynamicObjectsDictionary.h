#pragma once

#include "Orvex/Containers/IConstIterator.h"
#include "Orvex/Containers/IConstValueIterator.h"
#include "Orvex/Containers/IIterator.h"
#include "Orvex/Core/TIArgEventProvider.h"
#include "Orvex/Runtime/IDynamicObject.h"

namespace Orvex::Runtime
{

// Read side of a table of dynamic objects published by name. Dictionaries
// belong to the thread of the model that owns them; nothing here locks.
class IConstDynamicObjectsDictionary
{
public:
    // What the added and removed events pass to their handlers: the entry's
    // name and object, both alive during the notification only.
    struct Entry
    {
        const char* name;
        IDynamicObject* object;
    };

    // The object under the name, or null (also for a null name).
    virtual IDynamicObject* GetObject(const char* name) const = 0;
    // New iterators over the objects and the names, in the table's order; the
    // caller deletes them. The table must not change while one is in use.
    virtual Containers::IIterator<IDynamicObject>* GetIterator() const = 0;
    virtual Containers::IConstIterator<IDynamicObject>* GetConstIterator() const = 0;
    virtual Containers::IConstValueIterator<const char*>* GetNamesIterator() const = 0;
    // Notified after an entry was inserted.
    virtual Core::TIArgEventProvider<Entry&>& GetObjectAddedEvent() const = 0;
    // Notified while the entry is still present, just before it goes.
    virtual Core::TIArgEventProvider<Entry&>& GetObjectRemovedEvent() const = 0;
    virtual ~IConstDynamicObjectsDictionary() = default;
};

} // namespace Orvex::Runtime
