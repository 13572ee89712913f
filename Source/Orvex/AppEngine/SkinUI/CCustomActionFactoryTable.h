#pragma once

#include "Orvex/AppEngine/ModelFactory/ICustomAppModel.h"
#include "Orvex/AppEngine/SkinModel/ICustomActionFactory.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Orvex::AppEngine
{

class CSkinModelFactory;

// A copy of a model factory's custom action types, kept for documents read
// later (collection items, sub-skins) when the factory that read the
// enclosing skin is gone. GUI thread only.
class CCustomActionFactoryTable final : public ICustomAppModel
{
public:
    CCustomActionFactoryTable() = default;
    CCustomActionFactoryTable(const CCustomActionFactoryTable&) = delete;
    CCustomActionFactoryTable& operator=(const CCustomActionFactoryTable&) = delete;

    // Replaces the table by copies of the factory's types.
    void CopyFrom(const CSkinModelFactory& factory);
    // A copy of every type into the target, owned by it.
    void CopyInto(ICustomAppModel& target) const;

    bool AddCustomActionFactory(const char* name, ICustomActionFactory* factory, bool owned) override;
    void SetConstant(const char*, const char*) override {}

private:
    std::vector<std::pair<std::string, std::unique_ptr<ICustomActionFactory>>> m_factories;
};

} // namespace Orvex::AppEngine
