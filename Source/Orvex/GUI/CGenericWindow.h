#pragma once

#include "Orvex/GUI/CWindow.h"

namespace Orvex::GUI
{

// A top-level window whose title bar, border, buttons, system menu, resizing
// and tool-window look come from CWindow's generic flags.
class CGenericWindow : public CWindow
{
public:
    void SetFlags(unsigned flags) { m_flags = flags; }
    unsigned GetFlags() const { return m_flags; }
    bool Create(Platform::Windowing::WindowHandle owner) override;

private:
    unsigned m_flags = 0;
};

} // namespace Orvex::GUI
