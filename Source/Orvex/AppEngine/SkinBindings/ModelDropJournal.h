#pragma once

namespace Orvex::Runtime
{
class IDynamicObject;
}

// The model objects that received a drop during the current drag of this
// process, so that a move dropped back into the dragged object itself is not
// emptied by the move's clean-up afterwards. GUI thread only.
namespace Orvex::AppEngine
{

void NoteObjectDropped(const Runtime::IDynamicObject* object);
bool WasObjectDropped(const Runtime::IDynamicObject* object);
void ClearDroppedObjects();

} // namespace Orvex::AppEngine
