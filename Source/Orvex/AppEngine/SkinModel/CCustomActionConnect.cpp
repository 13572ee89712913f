/*
 * Runs an action's Connect against a link model, with the action's listener swapped for the
 * build's log during that call only.
 */
#include "Orvex/AppEngine/SkinModel/CCustomActionConnect.h"

#include "Orvex/AppEngine/SkinModel/CLinkAppModel.h"
#include "Orvex/AppEngine/SkinModel/ICustomAction.h"
#include "Orvex/AppEngine/SkinModel/IModelBuildContext.h"

namespace Orvex::AppEngine
{

bool CCustomActionConnect::Execute()
{
    CLinkAppModel model(m_context);
    Core::IMessageLog* previous = m_action.SetListener(m_context.GetMessageLog());
    // The result is kept so that the listener is put back after a failed connection too.
    const bool result = m_action.Connect(model);
    m_action.SetListener(previous);
    return result;
}

} // namespace Orvex::AppEngine
