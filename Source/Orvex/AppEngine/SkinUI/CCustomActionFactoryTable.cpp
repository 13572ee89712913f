/*
 * Holds named action factories and hands clones of them to other models. CopyFrom lets the source
 * register itself through AddCustomActionFactory, the same call CopyInto makes on its target.
 */
#include "Orvex/AppEngine/SkinUI/CCustomActionFactoryTable.h"

#include "Orvex/AppEngine/ModelFactory/CSkinModelFactory.h"

namespace Orvex::AppEngine
{

void CCustomActionFactoryTable::CopyFrom(const CSkinModelFactory& factory)
{
    m_factories.clear();
    factory.RegisterCustomActionFactories(*this);
}

void CCustomActionFactoryTable::CopyInto(ICustomAppModel& target) const
{
    for (const auto& [name, factory] : m_factories)
        target.AddCustomActionFactory(name.c_str(), factory->Clone(), true);
}

bool CCustomActionFactoryTable::AddCustomActionFactory(const char* name, ICustomActionFactory* factory, bool owned)
{
    if (name == nullptr || factory == nullptr)
        return false;
    // A factory the caller keeps is cloned. Equal names are appended, not replaced.
    m_factories.emplace_back(name, std::unique_ptr<ICustomActionFactory>(owned ? factory : factory->Clone()));
    return true;
}

} // namespace Orvex::AppEngine
