#pragma once

#include "Orvex/Audio/DSP/CFilterBypassManagerBase.h"
#include "Orvex/Core/THolder.h"

namespace Orvex::Audio::DSP
{

// The bypass manager with its own wet buffers: the holder comes first, so the
// buffers are built before, and destroyed after, the manager that uses them.
class CFilterBypassManager : public Core::THolder<DynamicStreams>, public CFilterBypassManagerBase
{
public:
    CFilterBypassManager() : CFilterBypassManagerBase(&GetHeld()) {}
};

} // namespace Orvex::Audio::DSP
