#pragma once

#include "Platform/Windowing/OleTypes.h"

#include <cstdint>

namespace Platform::Windowing
{

// The side that started a drag, asked by DoDragDrop's loop on every pointer
// or key change.
class IDropSource : public IUnknown
{
public:
    // S_OK to go on, DRAGDROP_S_DROP to drop, DRAGDROP_S_CANCEL to stop.
    // `keyState`: MK_ bits (MK_ALT for Alt) as they are now.
    virtual HResult QueryContinueDrag(bool escapePressed, std::uint32_t keyState) = 0;
    // The effect the target under the pointer would take (DROPEFFECT_);
    // DRAGDROP_S_USEDEFAULTCURSORS lets the loop show its own cursor.
    virtual HResult GiveFeedback(std::uint32_t effect) = 0;
};

} // namespace Platform::Windowing
