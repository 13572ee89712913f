/*
 * Runs a popup menu and routes the choice: first to the framework's own items, then to the owner
 * window when none of them claims it.
 */
#include "Orvex/GUI/CPopupMenu.h"

#include "Orvex/GUI/IWidget.h"
#include "Platform/Windowing/MessageIds.h"
#include "Platform/Windowing/WindowSystem.h"

namespace Orvex::GUI
{

namespace W = Platform::Windowing;

CPopupMenu::CPopupMenu() : CMenuBase(W::CreatePopupMenu(), "")
{
}

int CPopupMenu::Track(W::WindowHandle owner, const Core::C2DPoint& screenPoint)
{
    W::MenuChoice choice;
    if (!W::TrackPopupMenu(GetNativeHandle(), W::TPM_RIGHTBUTTON, screenPoint.x, screenPoint.y, owner, &choice))
        return -1;
    // The choice is repacked as a WM_MENUCOMMAND, position in wParam and menu in lParam, so
    // OnMenuCommand and the owner's procedure can read the same message.
    const W::Message message{owner, W::WM_MENUCOMMAND, static_cast<W::WParam>(choice.position),
                             static_cast<W::LParam>(choice.menu.Value())};
    const int chosen = OnMenuCommand(message);
    if (chosen == -1)
    {
        W::WindowSystem::Instance().Dispatch(message);
        return -1;
    }
    return chosen;
}

int CPopupMenu::TrackForWidget(IWidget* widget, const Core::C2DPoint& screenPoint)
{
    return Track(widget != nullptr ? widget->GetNativeHandle() : W::WindowHandle(), screenPoint);
}

} // namespace Orvex::GUI
