#pragma once

#include "Orvex/Graphics/CairoDrawSurface.h"
#include "Orvex/Graphics/IAdaptedDrawSurface.h"

namespace Orvex::Graphics
{

// A cairo drawing surface over a borrowed device context: it remembers the
// context and gives it back, with all drawing completed, when the paint
// ends. It never releases or deletes the device context. Used on the thread
// that owns the device context, within one paint.
class CAdaptedCairoSurface : public IAdaptedDrawSurface, public CairoDrawSurface
{
public:
    CAdaptedCairoSurface(cairo_t* context, NativeDC dc);
    ~CAdaptedCairoSurface() override;

    NativeDC Detach() override;

private:
    NativeDC m_dc;
    bool m_attached = true;
};

// A new adapted surface drawing into the device context (its origin becomes
// (0, 0) and its clip is taken over), owned by the caller; null for a null
// device context or when no cairo context can be made.
IAdaptedDrawSurface* CreateAdaptedSurface(NativeDC dc);

} // namespace Orvex::Graphics
