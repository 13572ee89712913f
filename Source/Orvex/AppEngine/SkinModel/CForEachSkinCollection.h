#pragma once

#include "Orvex/AppEngine/SkinModel/CSkinCollectionBase.h"
#include "Orvex/Core/TArgCommand.h"
#include "Orvex/Core/TCommand.h"

#include <string>
#include <vector>

namespace Orvex::AppEngine
{

// A collection that follows other collections (FOREACH): it has as many
// items as the smallest of its sources, and disconnects the items a source
// is about to lose before the source destroys its own. Runs on the model's
// thread.
class CForEachSkinCollection : public CSkinCollectionBase
{
public:
    explicit CForEachSkinCollection(const char* id);
    ~CForEachSkinCollection() override;

    // Follows the source (not owned), which must outlive this collection or
    // be disconnected from it by Disconnect.
    void ConnectSource(const char* id, DataModel::IConstCollection* source);
    void Disconnect() override;

protected:
    void AddItemAttributes(Containers::INamedAttributes& variables, int index) override;
    bool PrecompileSources() override;

private:
    struct SSource
    {
        std::string id;
        DataModel::IConstCollection* collection;
    };

    int GetMinimumSourceCount() const;
    void OnSourceCountChanging(int count);
    void OnSourceItemsChanged();

    std::vector<SSource> m_sources;
    Core::TArgCommand<CForEachSkinCollection, int> m_countChanging;
    Core::TCommand<CForEachSkinCollection> m_itemsChanged;
};

} // namespace Orvex::AppEngine
