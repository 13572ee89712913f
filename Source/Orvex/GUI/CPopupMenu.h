#pragma once

#include "Orvex/Core/C2DPoint.h"
#include "Orvex/GUI/CMenuBase.h"
#include "Platform/Windowing/WindowHandle.h"

namespace Orvex::GUI
{

class IWidget;

// A context menu (untitled), tracked modally at a screen point.
class CPopupMenu : public CMenuBase
{
public:
    CPopupMenu();

    // Runs the menu's modal loop for the owner window and then the chosen
    // framework item (CMenuBase::OnMenuCommand). The chosen position; -1
    // when the menu was dismissed or the item is not the framework's (its
    // choice then goes to the owner as a normal WM_MENUCOMMAND).
    virtual int Track(Platform::Windowing::WindowHandle owner, const Core::C2DPoint& screenPoint);
    // The owner is the widget's native window.
    virtual int TrackForWidget(IWidget* widget, const Core::C2DPoint& screenPoint);
};

} // namespace Orvex::GUI
