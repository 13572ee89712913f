#pragma once

#include "Orvex/Graphics/IDrawPattern.h"

#include <memory>

typedef struct _cairo_pattern cairo_pattern_t;

namespace Orvex::Graphics
{

class CairoDrawSurface;

// The link from patterns to the surface that made them; the surface clears
// it when it goes (scripts keep pattern handles past their surface).
struct CairoDrawSurfaceLink
{
    CairoDrawSurface* surface = nullptr;
};

// A pattern of a cairo drawing surface, holding one reference to a cairo
// pattern.
class CairoPattern : public virtual IDrawPattern
{
public:
    // Takes its own reference to the pattern.
    CairoPattern(std::shared_ptr<CairoDrawSurfaceLink> link, cairo_pattern_t* pattern);
    CairoPattern(const CairoPattern&) = delete;
    CairoPattern& operator=(const CairoPattern&) = delete;
    ~CairoPattern() override;

    void SelectAsSource() override;
    void SelectAsMask() override;
    void SetExtend(int extend) override;
    void SetFilter(int filter) override;

    cairo_pattern_t* GetPattern() const { return m_pattern; }

protected:
    std::shared_ptr<CairoDrawSurfaceLink> m_link;
    cairo_pattern_t* m_pattern;
};

} // namespace Orvex::Graphics
