#pragma once

#include "Orvex/AppEngine/IModelListener.h"
#include "Orvex/Core/IDisconnect.h"
#include "Orvex/Core/TArgCommand.h"
#include "Orvex/Runtime/IConstDynamicObjectsDictionary.h"

#include <string>

namespace Orvex::DataModel
{
class IObjectsGroup;
}

namespace Orvex::AppEngine
{

// Keeps a group's members in step with the model objects whose ids match a
// wildcard pattern, also objects that come or go after linking (collection
// items). Each matching id joins under the alias pattern with its '*' filled
// in by what the id's '*' matched; an empty alias keeps the id. Neither the
// dictionary nor the group is owned. Runs on the thread of the model.
class CGroupModelListener : public IModelListener, public Core::IDisconnect
{
public:
    using Entry = Runtime::IConstDynamicObjectsDictionary::Entry;

    CGroupModelListener(const Runtime::IConstDynamicObjectsDictionary* dictionary, DataModel::IObjectsGroup* group,
                        const char* idPattern, const char* aliasPattern);
    CGroupModelListener(const CGroupModelListener&) = delete;
    CGroupModelListener& operator=(const CGroupModelListener&) = delete;

    // Adds the present matches, then follows the dictionary; false without
    // a dictionary.
    bool Connect() override;
    // Stops following; the members stay in the group.
    void Disconnect() override;

private:
    void OnEntryAdded(Entry& entry);
    void OnEntryRemoved(Entry& entry);
    // The member name of a matching entry with an object; empty otherwise.
    std::string MemberName(const Entry& entry) const;

    const Runtime::IConstDynamicObjectsDictionary* m_dictionary;
    DataModel::IObjectsGroup* m_group;
    std::string m_idPattern;
    std::string m_aliasPattern;
    Core::TArgCommand<CGroupModelListener, Entry&> m_onAdded;
    Core::TArgCommand<CGroupModelListener, Entry&> m_onRemoved;
};

} // namespace Orvex::AppEngine
