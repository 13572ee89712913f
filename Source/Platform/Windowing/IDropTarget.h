#pragma once

#include "Platform/Windowing/Geometry.h"
#include "Platform/Windowing/OleTypes.h"

#include <cstdint>

namespace Platform::Windowing
{

class IDataObject;

// A window's receiver of drags (RegisterDragDrop). Points are in screen
// coordinates; `keyState` holds MK_ bits (MK_ALT for Alt). `effect` comes
// in as the effects the source allows and goes out as the one the target
// would take (DROPEFFECT_). Called on the window's owner thread.
class IDropTarget : public IUnknown
{
public:
    virtual HResult DragEnter(IDataObject* data, std::uint32_t keyState, Point screen, std::uint32_t* effect) = 0;
    virtual HResult DragOver(std::uint32_t keyState, Point screen, std::uint32_t* effect) = 0;
    virtual HResult DragLeave() = 0;
    virtual HResult Drop(IDataObject* data, std::uint32_t keyState, Point screen, std::uint32_t* effect) = 0;
};

} // namespace Platform::Windowing
