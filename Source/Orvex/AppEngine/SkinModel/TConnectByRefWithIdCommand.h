#pragma once

#include "Orvex/AppEngine/SkinModel/CLinkAppModel.h"
#include "Orvex/AppEngine/SkinModel/IModelBuildContext.h"
#include "Orvex/AppEngine/SkinModel/ModelObjectLookup.h"
#include "Orvex/Core/TIReturnCommand.h"

#include <string>

namespace Orvex::AppEngine
{

// Resolves an id to an interface of a model object during a build and hands
// it to the target's ConnectSource (id, object); queued by an element handler
// for the pre-link phase. A missing or wrongly typed object is reported to
// the build's log (the kind word names what was expected) and gives false.
template <typename TTarget, typename TItf>
class TConnectByRefWithIdCommand : public Core::TIReturnCommand<bool>
{
public:
    TConnectByRefWithIdCommand(IModelBuildContext& context, TTarget& target, const char* id, const char* kind)
        : m_context(context), m_target(target), m_id(id != nullptr ? id : ""), m_kind(kind)
    {
    }

    bool Execute() override
    {
        CLinkAppModel model(m_context);
        TItf* object = GetModelObject<TItf>(model, m_id.c_str(), m_context.GetMessageLog(), m_kind);
        if (object == nullptr)
            return false;
        m_target.ConnectSource(m_id.c_str(), object);
        return true;
    }

private:
    IModelBuildContext& m_context;
    TTarget& m_target;
    std::string m_id;
    const char* m_kind;
};

} // namespace Orvex::AppEngine
