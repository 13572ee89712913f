#pragma once

#include "Orvex/GUI/CMenuBase.h"

namespace Orvex::GUI
{

// A menu bar, attached to its window by the application (CApplication).
class CMenu : public CMenuBase
{
public:
    explicit CMenu(const char* title);
};

} // namespace Orvex::GUI
