/*
 * Makes custom actions from element attributes through the type's factory, in two separate ways.
 * CreateCustomAction wraps the action, queues a command that connects it later, and hands the
 * wrapper to the model under its id. PreParseCustomAction connects a temporary action at once to a
 * pre-processing model and then discards it. Both fail when there is no build context, no factory,
 * or the factory makes no action.
 */
#include "Orvex/AppEngine/SkinModel/CCustomActionType.h"

#include "Orvex/AppEngine/SkinModel/CCustomActionConnect.h"
#include "Orvex/AppEngine/SkinModel/CCustomActionWrapper.h"
#include "Orvex/AppEngine/SkinModel/CPreProAppModel.h"
#include "Orvex/AppEngine/SkinModel/ICustomAction.h"
#include "Orvex/AppEngine/SkinModel/ICustomActionFactory.h"
#include "Orvex/AppEngine/SkinModel/IModelBuildContext.h"
#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/Core/IMessageLog.h"
#include "Orvex/DataModel/AppEngine/ISkinModel.h"
#include "Orvex/DataModel/AppEngine/ISkinModelExposure.h"

#include <memory>
#include <string>

namespace Orvex::AppEngine
{

CCustomActionType::CCustomActionType(const char* name, ICustomActionFactory* factory, bool owned,
                                     IModelBuildContext* context)
    : m_name(name), m_factory(factory, owned ? 1 : 0), m_context(context)
{
    // Set once here, so creation failures in either pass are reported to the same log.
    if (factory != nullptr && context != nullptr)
        factory->SetContext(context->GetMessageLog());
}

bool CCustomActionType::CreateCustomAction(const Containers::IConstNamedAttributes& attributes)
{
    if (m_context == nullptr || m_factory.Get() == nullptr)
        return false;
    ICustomAction* action = m_factory.Get()->CreateAction(attributes);
    if (action == nullptr)
        return false;
    // The wrapper owns the action from here on, so the returns before release() delete both.
    auto wrapper = std::make_unique<CCustomActionWrapper>(action);

    const char* id = attributes.GetAttribute("id");
    if (id == nullptr || id[0] == '\0')
    {
        // A build without a log still fails the element, only silently.
        if (Core::IMessageLog* log = m_context->GetMessageLog())
        {
            const std::string text =
                std::string("Cannot create action of type ") + m_name.GetString() + ": id field is empty.";
            log->LogMessage(Core::IMessageLog::kError, text.c_str(), 0);
        }
        return false;
    }
    ISkinModelExposure* filter = m_context->GetObjectFilter();
    // Tested after the id, so an element with an empty id fails even when a filter is set. Without
    // a filter the id is accepted.
    if (filter != nullptr && !filter->IsExposed(id))
        return true;

    // The command only refers to the action; the wrapper remains its owner.
    m_context->AddConnectCommand(new CCustomActionConnect(*m_context, *action));
    m_context->SetupEnable(attributes, *wrapper);
    m_context->SetupObjectInfo(attributes, wrapper->GetActionInfo(), "");
    // The model owns what it is handed, also when it refuses the id.
    CCustomActionWrapper* registered = wrapper.release();
    ISkinModel& model = m_context->GetModel();
    if (!model.AddObject(id, static_cast<const DataModel::Objects::IConstAction*>(registered), filter, 1))
        return false;
    // Disconnected with the model's connections, before its objects go.
    model.AddConnection(registered, false);
    return true;
}

bool CCustomActionType::PreParseCustomAction(const Containers::IConstNamedAttributes& attributes)
{
    if (m_context == nullptr || m_factory.Get() == nullptr)
        return false;
    // Held locally, so the action is deleted when this pass over the element ends.
    const std::unique_ptr<ICustomAction> action(m_factory.Get()->CreateAction(attributes));
    if (action == nullptr)
        return false;
    CPreProAppModel model(*m_context);
    // With no listener the action has nowhere to report; problems found here would otherwise be
    // reported again by the main pass.
    Core::IMessageLog* previous = action->SetListener(nullptr);
    action->Connect(model);
    // Lets go of the model's objects while the local model still exists.
    action->Disconnect();
    action->SetListener(previous);
    // Connect's result is not used: true means only that the factory made an action.
    return true;
}

} // namespace Orvex::AppEngine
