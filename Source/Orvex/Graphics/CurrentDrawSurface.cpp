#include "Orvex/Graphics/CurrentDrawSurface.h"

#include <cstddef>

namespace Orvex::Graphics
{

namespace
{

// Deep enough for any real nesting of canvases. Deeper, the slot still
// stores and restores pointers but stops following renders until it is
// empty again: no borrower sees a live activation meanwhile.
constexpr std::size_t kMaxDrawSurfaceNesting = 64;

struct DrawSurfaceActivation
{
    IDrawSurface* replaced; // the value this activation's Set replaced
    std::uint64_t number;
};

struct CurrentDrawSurfaceSlot
{
    IDrawSurface* current = nullptr;
    DrawSurfaceActivation activations[kMaxDrawSurfaceNesting] = {};
    std::size_t depth = 0;
    bool untracked = false;
    std::uint64_t lastNumber = 0;
};

CurrentDrawSurfaceSlot g_currentDrawSurface;

} // namespace

IDrawSurface* GetCurrentDrawSurface()
{
    return g_currentDrawSurface.current;
}

IDrawSurface* SetCurrentDrawSurface(IDrawSurface* surface)
{
    CurrentDrawSurfaceSlot& slot = g_currentDrawSurface;
    IDrawSurface* previous = slot.current;
    slot.current = surface;
    if (surface == nullptr)
    {
        // Back outside every render, whatever the nesting was.
        if (slot.depth <= 1 || slot.untracked)
        {
            slot.depth = 0;
            slot.untracked = false;
            return previous;
        }
    }
    if (slot.untracked)
        return previous;
    if (slot.depth > 0 && slot.activations[slot.depth - 1].replaced == surface)
    {
        --slot.depth; // putting back what the latest activation replaced ends it
        return previous;
    }
    if (slot.depth == kMaxDrawSurfaceNesting)
    {
        slot.untracked = true;
        return previous;
    }
    slot.activations[slot.depth++] = {previous, ++slot.lastNumber};
    return previous;
}

std::uint64_t GetCurrentDrawSurfaceActivation()
{
    const CurrentDrawSurfaceSlot& slot = g_currentDrawSurface;
    if (slot.untracked || slot.depth == 0 || slot.current == nullptr)
        return 0;
    return slot.activations[slot.depth - 1].number;
}

bool IsDrawSurfaceActivationLive(std::uint64_t activation)
{
    const CurrentDrawSurfaceSlot& slot = g_currentDrawSurface;
    if (activation == 0 || slot.untracked)
        return false;
    // Numbers grow up the stack.
    for (std::size_t index = slot.depth; index-- > 0;)
    {
        if (slot.activations[index].number == activation)
            return true;
        if (slot.activations[index].number < activation)
            return false;
    }
    return false;
}

} // namespace Orvex::Graphics
