#pragma once

#include "Orvex/GUI/CWindow.h"

namespace Orvex::GUI
{

// A classic resizable application frame.
class CFrameWindow : public CWindow
{
public:
    bool Create(Platform::Windowing::WindowHandle owner) override;
};

} // namespace Orvex::GUI
