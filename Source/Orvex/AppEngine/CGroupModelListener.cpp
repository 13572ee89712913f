/*
 * Mirrors matching dictionary entries into a group under names built by MemberName. Connect sends
 * the entries already present through the same handler as later additions, then subscribes both
 * handlers. A removal computes the name again to find the member to take out. Disconnect
 * unsubscribes and drops both pointers, after which Connect returns false.
 */
#include "Orvex/AppEngine/CGroupModelListener.h"

#include "Orvex/Core/StringUtilities.h"
#include "Orvex/CoreUtilities/WildcardTransform.h"
#include "Orvex/DataModel/IObjectsGroup.h"
#include "Orvex/Runtime/IDynamicObjectsDictionary.h"

#include <memory>
#include <vector>

namespace Orvex::AppEngine
{

// The alias falls back to m_idPattern, which is declared before m_aliasPattern and so is already
// initialised; swapping the two members would break this.
CGroupModelListener::CGroupModelListener(const Runtime::IConstDynamicObjectsDictionary* dictionary,
                                         DataModel::IObjectsGroup* group, const char* idPattern,
                                         const char* aliasPattern)
    : m_dictionary(dictionary), m_group(group), m_idPattern(idPattern != nullptr ? idPattern : ""),
      m_aliasPattern(aliasPattern != nullptr && *aliasPattern != '\0' ? aliasPattern : m_idPattern),
      m_onAdded(this, &CGroupModelListener::OnEntryAdded), m_onRemoved(this, &CGroupModelListener::OnEntryRemoved)
{
}

bool CGroupModelListener::Connect()
{
    if (m_dictionary == nullptr)
        return false;
    // The names are copied first: the walk must not see the table change
    // under it.
    std::vector<std::string> names;
    std::unique_ptr<Containers::IConstValueIterator<const char*>> it(m_dictionary->GetNamesIterator());
    if (it)
    {
        for (it->First(); !it->IsDone(); it->Next())
            names.emplace_back(it->GetValue());
    }
    // Released before the handlers run, so no iterator is open on the table while objects are
    // added to the group.
    it.reset();
    for (const std::string& name : names)
    {
        // If the lookup yields null, MemberName returns an empty name and nothing is added.
        Entry entry{name.c_str(), m_dictionary->GetObject(name.c_str())};
        OnEntryAdded(entry);
    }
    m_dictionary->GetObjectAddedEvent().Connect(m_onAdded);
    m_dictionary->GetObjectRemovedEvent().Connect(m_onRemoved);
    return true;
}

void CGroupModelListener::Disconnect()
{
    if (m_dictionary != nullptr)
    {
        m_dictionary->GetObjectAddedEvent().DisconnectAll(&m_onAdded);
        m_dictionary->GetObjectRemovedEvent().DisconnectAll(&m_onRemoved);
    }
    m_dictionary = nullptr;
    m_group = nullptr;
}

std::string CGroupModelListener::MemberName(const Entry& entry) const
{
    if (entry.object == nullptr || entry.name == nullptr || !Core::WildcardMatch(entry.name, m_idPattern.c_str()))
        return {};
    // The substitution takes '?' literally, so a fixed alias is used as it is.
    if (m_aliasPattern.find('*') == std::string::npos)
        return m_aliasPattern;
    // With the id pattern "knob_*" and the alias "k*", the id knob_cutoff gives kcutoff. A null
    // result becomes an empty name, which both handlers skip.
    std::unique_ptr<char[]> name(
        CoreUtilities::TransformByWildcards(entry.name, m_idPattern.c_str(), m_aliasPattern.c_str(), '*', false));
    return name ? std::string(name.get()) : std::string();
}

void CGroupModelListener::OnEntryAdded(Entry& entry)
{
    const std::string name = MemberName(entry);
    if (m_group != nullptr && !name.empty())
        m_group->AddObject(name.c_str(), entry.object);
}

void CGroupModelListener::OnEntryRemoved(Entry& entry)
{
    // Only the member this entry made goes: with an alias without '*' several
    // ids share one name, and the first of them holds it.
    const std::string name = MemberName(entry);
    // With the alias "main", the ids a1 and a2 both give main; removing a2 while a1 is the member
    // finds a different object and removes nothing.
    if (m_group != nullptr && !name.empty() && m_group->GetObjects().GetObject(name.c_str()) == entry.object)
        m_group->RemoveObject(name.c_str());
}

} // namespace Orvex::AppEngine
