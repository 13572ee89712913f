#pragma once

// A cairo drawing surface over an image that writes down what graph
// graphics ask of it: every stroked and filled path (user coordinates), the
// antialias and the source colours they select, the texts they write and
// the translations summed up to each (the offsets assume no other transform).

#include "Orvex/Core/CDoublePoint.h"
#include "Orvex/Core/CDoubleRectangle.h"
#include "Orvex/Graphics/CairoDrawSurface.h"

#include "Orvex/Graphics/GraphicsTestSupport.h"
#include "Orvex/Graphics/RecordingDrawPath.h"

#include <cairo.h>

#include <cstddef>
#include <exception>
#include <limits>
#include <string>
#include <vector>

namespace OrvexTest::Graphs
{

using Drawing::CPathStep;
using Drawing::CRecordingPath;

struct CPathDrawing
{
    bool filled;
    std::vector<CPathStep> steps;
    // Source colours selected before it: the last one drew it.
    std::size_t colorCount;
};

struct CSourceColor
{
    double red;
    double green;
    double blue;
    double alpha; // 1 for an opaque selection
};

struct CDrawingBudgetExceeded : std::exception
{
    const char* what() const noexcept override { return "more drawing than the budget allows"; }
};

class CRecordingGraphSurface final : public Orvex::Graphics::CairoDrawSurface
{
public:
    explicit CRecordingGraphSurface(cairo_t* context)
        : CairoDrawSurface(context), m_path(CairoDrawSurface::GetPath()), m_source(*this)
    {
    }

    Orvex::Graphics::IDrawPath& GetPath() override { return m_path; }
    Orvex::Graphics::IDrawPatternSelect& GetSource() override { return m_source; }
    void StrokePath() override
    {
        Spend();
        drawings.push_back({false, m_path.steps, colors.size()});
        CairoDrawSurface::StrokePath();
    }
    void FillPath() override
    {
        Spend();
        drawings.push_back({true, m_path.steps, colors.size()});
        CairoDrawSurface::FillPath();
    }
    void SetAntialias(int antialias) override
    {
        antialiases.push_back(antialias);
        CairoDrawSurface::SetAntialias(antialias);
    }

    void Translate(double x, double y) override
    {
        offset.x += x;
        offset.y += y;
        CairoDrawSurface::Translate(x, y);
    }
    // Each text with the translations summed up to it.
    void WriteText(const char* text) override
    {
        Spend();
        texts.push_back({text, offset});
        CairoDrawSurface::WriteText(text);
    }

    struct CWrittenText
    {
        std::string text;
        Orvex::Core::CDoublePoint offset;
    };

    // Strokes, fills and texts together beyond this many throw
    // CDrawingBudgetExceeded: a drawing that would never end fails at once.
    std::size_t budget = std::numeric_limits<std::size_t>::max();
    std::vector<CPathDrawing> drawings;
    std::vector<CWrittenText> texts;
    Orvex::Core::CDoublePoint offset;
    std::vector<int> antialiases;
    std::vector<CSourceColor> colors;

private:
    void Spend()
    {
        if (drawings.size() + texts.size() >= budget)
            throw CDrawingBudgetExceeded();
    }

    class CRecordingSource final : public Orvex::Graphics::IDrawPatternSelect
    {
    public:
        explicit CRecordingSource(CRecordingGraphSurface& owner) : m_owner(owner) {}
        void SetRGB(double r, double g, double b) override
        {
            m_owner.colors.push_back({r, g, b, 1.0});
            m_owner.CairoDrawSurface::GetSource().SetRGB(r, g, b);
        }
        void SetRGBA(double r, double g, double b, double a) override
        {
            m_owner.colors.push_back({r, g, b, a});
            m_owner.CairoDrawSurface::GetSource().SetRGBA(r, g, b, a);
        }
        void SetBitmap(const Orvex::Graphics::IBitmap& bitmap, double x, double y, int extend, int filter) override
        {
            m_owner.CairoDrawSurface::GetSource().SetBitmap(bitmap, x, y, extend, filter);
        }

    private:
        CRecordingGraphSurface& m_owner;
    };

    CRecordingPath m_path;
    CRecordingSource m_source;
};

// An ARGB32 image, cleared, with a recording surface over it.
class CGraphCanvas
{
public:
    CGraphCanvas(int width, int height)
        : image(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)), m_context(cairo_create(image.get())),
          surface(m_context)
    {
    }
    ~CGraphCanvas() { cairo_destroy(m_context); }
    CGraphCanvas(const CGraphCanvas&) = delete;
    CGraphCanvas& operator=(const CGraphCanvas&) = delete;

    // Draws `graphics` allowed `budget` strokes, fills and texts; false when
    // it wanted more (what it drew up to then stays recorded).
    template <typename TGraphics>
    bool DrawWithin(TGraphics& graphics, std::size_t budget)
    {
        surface.budget = budget;
        try
        {
            graphics.Draw(surface);
        }
        catch (const CDrawingBudgetExceeded&)
        {
            return false;
        }
        return true;
    }

    void Clip(double x, double y, double width, double height)
    {
        cairo_rectangle(m_context, x, y, width, height);
        cairo_clip(m_context);
    }

    Surface image;

private:
    cairo_t* m_context;

public:
    CRecordingGraphSurface surface;
};

} // namespace OrvexTest::Graphs
