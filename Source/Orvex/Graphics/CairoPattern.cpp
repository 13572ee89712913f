/*
 * Keeps a cairo pattern alive and selects it through the surface that made it. Selection does
 * nothing once the link's surface is null, while extend and filter change the pattern itself and
 * work either way.
 */
#include "Orvex/Graphics/CairoPattern.h"

#include "Orvex/Graphics/CairoDrawSurface.h"

#include <cairo.h>

namespace Orvex::Graphics
{

CairoPattern::CairoPattern(std::shared_ptr<CairoDrawSurfaceLink> link, cairo_pattern_t* pattern)
    : m_link(std::move(link)), m_pattern(cairo_pattern_reference(pattern))
{
}

CairoPattern::~CairoPattern()
{
    cairo_pattern_destroy(m_pattern);
}

void CairoPattern::SelectAsSource()
{
    if (m_link->surface != nullptr)
        cairo_set_source(m_link->surface->GetContext(), m_pattern);
}

void CairoPattern::SelectAsMask()
{
    if (m_link->surface != nullptr)
        m_link->surface->SetMaskPattern(m_pattern);
}

// Values outside cairo's enumerations (scripts pass any number) are ignored.
void CairoPattern::SetExtend(int extend)
{
    if (extend < CAIRO_EXTEND_NONE || extend > CAIRO_EXTEND_PAD)
        return;
    cairo_pattern_set_extend(m_pattern, static_cast<cairo_extend_t>(extend));
}

void CairoPattern::SetFilter(int filter)
{
    // Cairo numbers its filters without gaps from 0 to 5, so a value of 6 returns here and the
    // earlier filter stays.
    if (filter < CAIRO_FILTER_FAST || filter > CAIRO_FILTER_GAUSSIAN)
        return;
    cairo_pattern_set_filter(m_pattern, static_cast<cairo_filter_t>(filter));
}

} // namespace Orvex::Graphics
