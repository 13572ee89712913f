#include "Orvex/AppEngine/ModelFactory/CModelItemBuilder.h"

#include "Orvex/AppEngine/CParseBudget.h"
#include "Orvex/AppEngine/CSkinParser.h"
#include "Orvex/AppEngine/CSkinParserContext.h"
#include "Orvex/AppEngine/IParsedTemplate.h"
#include "Orvex/AppEngine/IParsedTemplateInstance.h"
#include "Orvex/AppEngine/ModelFactory/CSkinModelFactory.h"
#include "Orvex/AppEngine/SkinModel/ICustomActionFactory.h"
#include "Orvex/CoreUtilities/CMemMessageLog.h"

#include <cstdint>

namespace Orvex::AppEngine
{

namespace
{

// What building one item costs against the work budget of the document being
// read, in element starts: a parser and a model factory of its own. Nested
// collections multiply their counts, so the items of one reading are bounded
// by the budget rather than by each collection's limit.
constexpr std::int64_t kItemWork = 100;

} // namespace

CModelItemBuilder::CModelItemBuilder(IParsedTemplate* content, CSkinParserContext* context)
    : m_content(content), m_context(context)
{
}

CModelItemBuilder::~CModelItemBuilder() = default;

bool CModelItemBuilder::AddCustomActionFactory(const char* name, ICustomActionFactory* factory, bool owned)
{
    if (name == nullptr || factory == nullptr)
        return false;
    std::unique_ptr<ICustomActionFactory> copy(owned ? factory : factory->Clone());
    m_actionFactories.emplace_back(name, std::move(copy));
    return true;
}

bool CModelItemBuilder::Build(ISkinModel& itemModel, ISkinModel& parentModel,
                              const Containers::IConstNamedAttributes& variables, bool prototype)
{
    if (m_content == nullptr)
        return false;
    // Items built later (a count written at run time) have no document budget.
    CParseBudget* budget = CParseBudget::GetCurrent();
    if (budget != nullptr && !budget->SpendWork(kItemWork))
        return false;
    CoreUtilities::CMemMessageLog log;
    const std::unique_ptr<CSkinParser> parser = CSkinModelFactory::MakeParser(&log);
    if (m_context != nullptr)
        parser->ImportContext(*m_context);
    CSkinModelFactory factory(&log, parser.get(), &itemModel, &parentModel);
    for (const auto& [name, actionFactory] : m_actionFactories)
        factory.AddCustomActionFactory(name.c_str(), actionFactory->Clone(), true);
    factory.DefineConstants();
    bool result = factory.StartItemModel(prototype);
    const std::unique_ptr<IParsedTemplateInstance> instance(m_content->Instantiate(variables, parser.get()));
    result = instance != nullptr && instance->Run() && result;
    result = factory.BuildModel() && result;
    return result && log.CountMessages(0) == 0;
}

} // namespace Orvex::AppEngine
