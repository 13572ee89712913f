#pragma once

#include "Orvex/AppEngine/ModelFactory/ICustomAppModel.h"
#include "Orvex/AppEngine/SkinModel/IItemModelBuilder.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Orvex::AppEngine
{

class IParsedTemplate;
struct CSkinParserContext;

// Builds the models of a collection's items from the markup recorded inside
// the collection element, with the parsing context cloned at its end and the
// action types of the factory that read it. Each build runs on a parser and
// a model factory of its own. Used on the model's thread.
class CModelItemBuilder : public IItemModelBuilder, public ICustomAppModel
{
public:
    // Takes both.
    CModelItemBuilder(IParsedTemplate* content, CSkinParserContext* context);
    ~CModelItemBuilder() override;

    CModelItemBuilder(const CModelItemBuilder&) = delete;
    CModelItemBuilder& operator=(const CModelItemBuilder&) = delete;

    bool Build(ISkinModel& itemModel, ISkinModel& parentModel, const Containers::IConstNamedAttributes& variables,
               bool prototype) override;

    // Keeps a copy of the factory, since the reading factory may go first.
    bool AddCustomActionFactory(const char* name, ICustomActionFactory* factory, bool owned) override;
    void SetConstant(const char*, const char*) override {}

private:
    std::unique_ptr<IParsedTemplate> m_content;
    std::unique_ptr<CSkinParserContext> m_context;
    std::vector<std::pair<std::string, std::unique_ptr<ICustomActionFactory>>> m_actionFactories;
};

} // namespace Orvex::AppEngine
