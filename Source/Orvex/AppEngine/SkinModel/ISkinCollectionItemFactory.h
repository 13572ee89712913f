#pragma once

#include "Orvex/Containers/IConstCount.h"

namespace Orvex::Containers
{
class IConstNamedAttributes;
}

namespace Orvex::DataModel
{
class ICollectionItem;
}

namespace Orvex::AppEngine
{

class ISkinModel;

// Builds and keeps the items of one collection in slots; GetCount is the
// number of slots. Used on the model's thread.
class ISkinCollectionItemFactory : public virtual Containers::IConstCount
{
public:
    virtual void BeginUpdate() = 0;
    // Adds delta empty slots at the end; nothing unless delta > 0.
    virtual void Grow(int delta) = 0;
    // Builds the item of a slot from the recorded markup with the variables;
    // the item stays in its slot also when the build fails (false).
    virtual bool BuildItem(int index, const char* name, const Containers::IConstNamedAttributes& variables) = 0;
    // The same for the prototype item, which exists only while the model's
    // scripts are compiled.
    virtual bool BuildPrototypeItem(int index, const char* name,
                                    const Containers::IConstNamedAttributes& variables) = 0;
    // Empties the slot and hands its item to the caller; null when index is
    // out of range.
    virtual DataModel::ICollectionItem* DetachItem(int index) = 0;
    // The item of a slot, or null.
    virtual DataModel::ICollectionItem* GetItem(int index) = 0;
    // Removes -delta slots at the end without destroying items; nothing
    // unless delta < 0.
    virtual void Shrink(int delta) = 0;
    virtual void EndUpdate(bool relayout) = 0;
    virtual ISkinModel* GetParentModel() = 0;
};

} // namespace Orvex::AppEngine
