#pragma once

#include "Orvex/AppEngine/SkinModel/CSkinCollectionBase.h"
#include "Orvex/DataModel/ICollection.h"

namespace Orvex::AppEngine
{

// A collection with a writable count (COLLECTION).
class CSkinCollection : public CSkinCollectionBase, public virtual DataModel::ICollection
{
public:
    explicit CSkinCollection(const char* id) : CSkinCollectionBase(id) {}

    // Clamped to the limits (and to kMaxItems), then the items follow.
    void SetCount(std::int32_t count) override { SetCountAndUpdate(Clamp(count)); }
};

} // namespace Orvex::AppEngine
