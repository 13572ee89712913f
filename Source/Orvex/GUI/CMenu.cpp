/*
 * Creates a native menu and hands it to CMenuBase, which destroys it.
 */
#include "Orvex/GUI/CMenu.h"

namespace Orvex::GUI
{

CMenu::CMenu(const char* title) : CMenuBase(Platform::Windowing::CreateMenu(), title)
{
}

} // namespace Orvex::GUI
