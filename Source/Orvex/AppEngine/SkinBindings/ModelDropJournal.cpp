/*
 * Keeps one process-wide list of object addresses, without null or duplicates, until it is cleared
 * as a whole.
 */
#include "Orvex/AppEngine/SkinBindings/ModelDropJournal.h"

#include <algorithm>
#include <vector>

namespace Orvex::AppEngine
{

namespace
{

std::vector<const Runtime::IDynamicObject*>& DroppedObjects()
{
    static std::vector<const Runtime::IDynamicObject*> objects;
    return objects;
}

} // namespace

void NoteObjectDropped(const Runtime::IDynamicObject* object)
{
    if (object != nullptr && !WasObjectDropped(object))
        DroppedObjects().push_back(object);
}

bool WasObjectDropped(const Runtime::IDynamicObject* object)
{
    const auto& objects = DroppedObjects();
    // Addresses are compared without being dereferenced, so the search does not touch the noted
    // objects themselves.
    return object != nullptr && std::find(objects.begin(), objects.end(), object) != objects.end();
}

void ClearDroppedObjects()
{
    DroppedObjects().clear();
}

} // namespace Orvex::AppEngine
