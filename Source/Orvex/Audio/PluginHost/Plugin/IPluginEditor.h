#pragma once

#include "Orvex/DataModel/Graphics/IConst2DSize.h"

#include <cstdint>

namespace Orvex::Audio::Plugin
{

// A plug-in's editor view, shown inside a window that the hosting side
// provides; its size (IConst2DSize) is the view's, 0 x 0 for a closed hosted
// editor. GUI thread only.
class IPluginEditor : public virtual Graphics::IConst2DSize
{
public:
    // parent is a word: the X11 window id on the X11 back end, the handle's
    // value on the headless one. The two further words pass through to the
    // view. True when the view is open inside the parent.
    virtual bool Open(std::uintptr_t parent, std::intptr_t argument1, std::intptr_t argument2) = 0;
    // Detaches and destroys the view.
    virtual void Close() = 0;
    // True when the editor takes the zoom factor; hosted editors answer false.
    virtual bool SetScale(double scale) = 0;
    // Called periodically by the window that shows the editor, when
    // WantsIdle answers true.
    virtual std::int32_t Idle() = 0;
    // False for an editor whose Idle does nothing: its window then keeps no
    // timer, and an idle program is not woken for it.
    virtual bool WantsIdle() const = 0;
};

} // namespace Orvex::Audio::Plugin
