/*
 * Keeps a row of slots, each empty or holding one item, which Grow and Shrink size at the end and
 * the build calls fill by index. Both build calls go through Build, which makes the item, has the
 * builder fill its model and puts it in the slot. DetachItem hands ownership to the caller, while
 * GetItem only lends the item.
 */
#include "Orvex/AppEngine/SkinModel/CSkinModelCollectionItemFactory.h"

#include "Orvex/AppEngine/SkinModel/CSkinModel.h"
#include "Orvex/AppEngine/SkinModel/CSkinModelCollectionItem.h"
#include "Orvex/AppEngine/SkinModel/IItemModelBuilder.h"
#include "Orvex/DataModel/AppEngine/ISkinModel.h"

#include <algorithm>

namespace Orvex::AppEngine
{

CSkinModelCollectionItemFactory::CSkinModelCollectionItemFactory(ISkinModel& parentModel, IItemModelBuilder* builder)
    : m_parentModel(parentModel), m_builder(builder)
{
}

CSkinModelCollectionItemFactory::~CSkinModelCollectionItemFactory()
{
    // Items before the builder: they may hold what it built.
    m_slots.clear();
    m_builder.reset();
}

void CSkinModelCollectionItemFactory::Grow(int delta)
{
    // New slots hold null, so GetItem returns null for them until Build fills them.
    if (delta > 0)
        m_slots.resize(m_slots.size() + static_cast<std::size_t>(delta));
}

void CSkinModelCollectionItemFactory::Shrink(int delta)
{
    if (delta >= 0)
        return;
    // Widened before it is negated, because the negative of the lowest int does not fit an int.
    // The cap keeps the new size from wrapping below zero: with 3 slots, a delta of -5 removes 3.
    const std::size_t remove = std::min(m_slots.size(), static_cast<std::size_t>(-static_cast<long long>(delta)));
    m_slots.resize(m_slots.size() - remove);
}

bool CSkinModelCollectionItemFactory::BuildItem(int index, const char* name,
                                                const Containers::IConstNamedAttributes& variables)
{
    return Build(index, name, variables, false);
}

bool CSkinModelCollectionItemFactory::BuildPrototypeItem(int index, const char* name,
                                                         const Containers::IConstNamedAttributes& variables)
{
    return Build(index, name, variables, true);
}

bool CSkinModelCollectionItemFactory::Build(int index, const char* name,
                                            const Containers::IConstNamedAttributes& variables, bool prototype)
{
    if (!IsSlot(index) || m_builder == nullptr)
        return false;
    auto item = std::make_unique<CSkinModelCollectionItem>(m_parentModel, name);
    const bool result = m_builder->Build(item->GetModel(), m_parentModel, variables, prototype);
    // Stored whatever the builder returned, so after its false the slot still holds the item.
    m_slots[static_cast<std::size_t>(index)] = std::move(item);
    return result;
}

DataModel::ICollectionItem* CSkinModelCollectionItemFactory::DetachItem(int index)
{
    if (!IsSlot(index))
        return nullptr;
    // The slot stays, now null, so the other indices do not move.
    return m_slots[static_cast<std::size_t>(index)].release();
}

DataModel::ICollectionItem* CSkinModelCollectionItemFactory::GetItem(int index)
{
    return IsSlot(index) ? m_slots[static_cast<std::size_t>(index)].get() : nullptr;
}

} // namespace Orvex::AppEngine
