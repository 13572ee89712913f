#pragma once

#include "Orvex/Containers/IConstCount.h"
#include "Orvex/Core/IDisconnect.h"
#include "Orvex/Core/TIArgEventProvider.h"
#include "Orvex/Runtime/TypeGUIDs.h"

namespace Orvex::Core
{
class IEventProvider;
}

namespace Orvex::DataModel
{

class ICollectionItem;

// A piece of markup repeated a variable number of times; each item holds the
// model objects built from one repetition.
class IConstCollection : public virtual Containers::IConstCount, public virtual Core::IDisconnect
{
public:
    // Notified with the new count before items are added or removed.
    virtual Core::TIArgEventProvider<int>& GetCountChangingEvent() const = 0;
    // Notified after items were added or removed.
    virtual Core::IEventProvider& GetItemsChangedEvent() const = 0;
    // Null when the index is out of range.
    virtual ICollectionItem* GetItem(int index) const = 0;
    virtual bool Precompile() = 0;

    static const char* GetStaticTypeName() { return Runtime::GUIDs::TypeName::IConstCollection; }
    static const char* GetStaticTypeGUID() { return Runtime::GUIDs::TypeGUID::IConstCollection; }
};

} // namespace Orvex::DataModel
