#pragma once

#include "Orvex/AppEngine/SkinModel/IAppModelConnect.h"
#include "Orvex/Core/IMessageLog.h"
#include "Orvex/Runtime/IDynamicObject.h"
#include "Orvex/Runtime/TTypeTraits.h"

#include <string>
#include <vector>

namespace Orvex::AppEngine
{

// Reports, when log is not null, that id names no object ("Unknown
// identifier") or one of another type (kind word says which was expected).
void ReportMissingModelObject(Core::IMessageLog* log, const char* id);
void ReportWrongModelObjectType(Core::IMessageLog* log, const char* id, const char* kind);

// The interface TItf of the object registered under id, or null after
// reporting why to log (which may be null).
template <typename TItf>
TItf* GetModelObject(IAppModelConnect& model, const char* id, Core::IMessageLog* log, const char* kind)
{
    Runtime::IDynamicObject* object = model.GetObject(id);
    if (object == nullptr)
    {
        ReportMissingModelObject(log, id);
        return nullptr;
    }
    auto* result = static_cast<TItf*>(object->GetObject(Runtime::TTypeTraits<TItf>::GetGUID()));
    if (result == nullptr)
        ReportWrongModelObjectType(log, id, kind);
    return result;
}

// The same for an id that may be empty: an empty id names nothing and is not
// reported (the attribute was left out).
template <typename TItf>
TItf* GetOptionalModelObject(IAppModelConnect& model, const std::string& id, Core::IMessageLog* log, const char* kind)
{
    return id.empty() ? nullptr : GetModelObject<TItf>(model, id.c_str(), log, kind);
}

// Appends the objects named by the ids to the list, a null entry for each id
// that is not resolved, so that entry k stays the object of id k. The list
// starts with room for 10.
template <typename TItf>
void AppendModelObjects(IAppModelConnect& model, const std::vector<std::string>& ids, Core::IMessageLog* log,
                        const char* kind, std::vector<TItf*>& list)
{
    if (list.capacity() < 10)
        list.reserve(10);
    for (const std::string& id : ids)
        list.push_back(GetOptionalModelObject<TItf>(model, id, log, kind));
}

} // namespace Orvex::AppEngine
