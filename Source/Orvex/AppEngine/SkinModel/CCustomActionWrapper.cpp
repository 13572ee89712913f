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
    // Destroyed inside the action's own Execute (its menu's modal loop ran a
    // posted skin reload): the outermost run deletes it once Execute returned.
    if (m_orphanSlot != nullptr)
        *m_orphanSlot = std::move(m_action);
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
    if (m_action == nullptr)
        return;
    std::unique_ptr<ICustomAction> orphan;
    std::unique_ptr<ICustomAction>* const outer = m_orphanSlot;
    m_orphanSlot = &orphan;
    m_action->Execute();
    if (orphan == nullptr)
    {
        m_orphanSlot = outer;
        return;
    }
    // The wrapper is gone: only this frame's locals remain. An outer run
    // still inside the action's Execute deletes it.
    if (outer != nullptr)
        *outer = std::move(orphan);
}

} // namespace Orvex::AppEngine
