#pragma once

namespace Orvex::DataModel
{

class IConstObjectInfo;

// The change event of a proxy's local description, switched off while the
// description is copied on the target's thread (so no listener runs there)
// and notified once afterwards on the consumer's thread. Infos whose event
// is not a standard provider are left alone.
void SetInfoEventsEnabled(const IConstObjectInfo& info, bool enabled);
void NotifyInfoChanged(const IConstObjectInfo& info);

} // namespace Orvex::DataModel
