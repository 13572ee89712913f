#include "Orvex/AppEngine/SkinModel/CCustomActionWrapper.h"

#include "Orvex/AppEngine/SkinModel/ICustomAction.h"

namespace Orvex::AppEngine
{

CCustomActionWrapper::CCustomActionWrapper(ICustomAction* action)
    : CAction(nullptr, false), m_action(action), m_command(this, &CCustomActionWrapper::Run)
{
    SetCommand(&m_command, false);
}

CCustomActionWrapper::~CCustomActionWrapper()
{
    m_action.reset();
    SetCommand(nullptr, false);
}

void CCustomActionWrapper::Disconnect()
{
    if (m_action != nullptr)
        m_action->Disconnect();
}

void CCustomActionWrapper::Run()
{
    if (m_action != nullptr)
        m_action->Execute();
}

} // namespace Orvex::AppEngine
