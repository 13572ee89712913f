/*
 * Keeps two commands, each with its ownership, and runs one of them on a context click. The choice
 * is made at click time, so a command set or cleared between clicks counts from the next one.
 */
#include "Orvex/AppEngine/SkinHost/CSkinWidgetMouseTarget.h"

#include "Orvex/GUI/IMouseEvent.h"
#include "Orvex/GUI/Keys.h"

namespace Orvex::AppEngine
{

CSkinWidgetMouseTarget::CSkinWidgetMouseTarget(GUI::IMouseTarget* next) : CMouseTarget(next) {}

void CSkinWidgetMouseTarget::SetFirstCommand(Core::ICommand* command, bool owned)
{
    m_first.Set(command, owned ? 1 : 0);
}

void CSkinWidgetMouseTarget::SetSecondCommand(Core::ICommand* command, bool owned)
{
    m_second.Set(command, owned ? 1 : 0);
}

Core::ICommand* CSkinWidgetMouseTarget::GetContextCommand() const
{
    return m_first.Get() != nullptr ? m_first.Get() : m_second.Get();
}

void CSkinWidgetMouseTarget::OnLeftClick(const GUI::IMouseEvent& event)
{
    // Without Ctrl the click ends here: it is not passed on to the next target.
    if (event.IsKeyDown(GUI::Keys::kModifierCtrl))
        OnRightClick(event);
}

void CSkinWidgetMouseTarget::OnRightClick(const GUI::IMouseEvent&)
{
    // With neither command set the click does nothing.
    if (Core::ICommand* command = GetContextCommand())
        command->Execute();
}

} // namespace Orvex::AppEngine
