#pragma once

#include "Orvex/Graphics/CairoPath.h"
#include "Orvex/Graphics/CairoPattern.h"
#include "Orvex/Graphics/IDrawClipping.h"
#include "Orvex/Graphics/IDrawFont.h"
#include "Orvex/Graphics/IDrawPatternFactory.h"
#include "Orvex/Graphics/IDrawPatternSelect.h"
#include "Orvex/Graphics/IDrawSettings.h"
#include "Orvex/Graphics/IDrawSurface.h"
#include "Orvex/Graphics/IDrawTransform.h"

#include <memory>

typedef struct _cairo cairo_t;
typedef struct _cairo_pattern cairo_pattern_t;
typedef struct _cairo_surface cairo_surface_t;

namespace Orvex::Graphics
{

class IBitmap;
class IFontDescription;

// The drawing interface over one cairo context: every operation forwards to
// the context. The surface, its path and its source selector each hold a
// reference to the context, so it lives exactly as long as the surface.
// Drawing state lives in the context, except the mask, which is the
// surface's own and survives RestoreState. No operation allocates but
// pattern creation, font application and the bitmap view.
class CairoDrawSurface : public virtual IDrawSurface,
                         public IDrawSettings,
                         public IDrawTransform,
                         public IDrawClipping,
                         public IDrawFont,
                         public IDrawPatternFactory
{
public:
    // Takes its own references to the context; the creator releases its own.
    explicit CairoDrawSurface(cairo_t* context);
    CairoDrawSurface(const CairoDrawSurface&) = delete;
    CairoDrawSurface& operator=(const CairoDrawSurface&) = delete;
    ~CairoDrawSurface() override;

    // IDynamicObject: the identifiers of IDrawSurface.h, null for others.
    const void* GetObject(const char* key) const override;
    void* GetObject(const char* key) override;

    // IDrawSurface
    IDrawSettings& GetSettings() override { return *this; }
    IDrawPath& GetPath() override { return m_path; }
    IDrawPatternSelect& GetSource() override { return m_sourceSelector; }
    IDrawPatternSelect& GetMask() override { return m_maskSelector; }
    IDrawTransform& GetTransform() override { return *this; }
    IDrawClipping& GetClipping() override { return *this; }
    IDrawFont& GetFont() override { return *this; }
    IDrawPatternFactory& GetPatterns() override { return *this; }
    void Paint() override;
    void PaintWithAlpha(double alpha) override;
    void PaintWithMask() override;
    void StrokePath() override;
    void FillPath() override;
    void ClipWithPath() override;
    void WriteText(const char* text) override;
    void SaveState() override;
    void RestoreState() override;
    void PushGroup() override;
    IDrawPattern* PopGroup() override;
    void ShowPage() override;
    void Flush() override;
    void MarkDirty() override;
    Orvex::Core::CDoublePoint GetDeviceScale() override;

    // IDrawSettings
    void SetAntialias(int antialias) override;
    void SetBlendMode(int mode) override;
    void SetFillRule(int rule) override;
    void SetTolerance(double tolerance) override;
    void SetLineWidth(double width) override;
    void SetLineCap(int cap) override;
    void SetLineJoin(int join) override;
    void SetDash(const double* dashes, int count, double offset) override;

    // IDrawTransform
    void Translate(double x, double y) override;
    void Scale(double sx, double sy) override;
    void Rotate(double degrees) override;

    // IDrawClipping
    Orvex::Core::CDoubleRectangle GetClipExtents() override;
    int Reserved() override { return 0; }
    bool IsInClip(double x, double y) override;

    // IDrawFont
    Orvex::Core::CDoubleRectangle GetTextExtents(const char* text, int mode) override;
    Orvex::Core::CDoublePoint GetTextSize(const char* text, int mode) override;
    void SelectFontFace(const char* family, int slant, int weight) override;
    void SetFontSize(double size) override;
    void SetNativeFont(NativeFont font) override;
    void SetFont(IFont* font) override;

    // IDrawPatternFactory
    IDrawPattern* NewRGB(double r, double g, double b) override;
    IDrawPattern* NewRGBA(double r, double g, double b, double a) override;
    IDrawPattern* NewBitmapPattern(const IBitmap& bitmap, double x, double y) override;
    IGradientDrawPattern* NewLinearGradient(double x0, double y0, double x1, double y1) override;
    IGradientDrawPattern* NewRadialGradient(double cx0, double cy0, double radius1, double cx1, double cy1,
                                            double radius2) override;

    cairo_t* GetContext() const { return m_context; }
    // Makes the pattern the mask (one more reference; the previous one goes).
    void SetMaskPattern(cairo_pattern_t* pattern);

protected:
    // Drops the context reference early (the adapted surface gives its
    // device context back before it is destroyed). Drawing afterwards is not
    // allowed.
    void ReleaseContext();

private:
    class CairoSourcePatternSelector : public IDrawPatternSelect
    {
    public:
        explicit CairoSourcePatternSelector(cairo_t* context);
        CairoSourcePatternSelector(const CairoSourcePatternSelector&) = delete;
        CairoSourcePatternSelector& operator=(const CairoSourcePatternSelector&) = delete;
        ~CairoSourcePatternSelector() override;

        void SetRGB(double r, double g, double b) override;
        void SetRGBA(double r, double g, double b, double a) override;
        void SetBitmap(const IBitmap& bitmap, double x, double y, int extend, int filter) override;

    private:
        cairo_t* m_context;
    };

    class CairoMaskPatternSelector : public IDrawPatternSelect
    {
    public:
        explicit CairoMaskPatternSelector(CairoDrawSurface& surface) : m_surface(surface) {}

        void SetRGB(double r, double g, double b) override;
        void SetRGBA(double r, double g, double b, double a) override;
        void SetBitmap(const IBitmap& bitmap, double x, double y, int extend, int filter) override;

    private:
        CairoDrawSurface& m_surface;
    };

    void ApplyFont(NativeFont font, const IFontDescription& description);
    IDrawPattern* WrapPattern(cairo_pattern_t* pattern);
    IGradientDrawPattern* WrapGradient(cairo_pattern_t* pattern);

    cairo_t* m_context;
    CairoPath m_path;
    cairo_pattern_t* m_mask = nullptr;
    std::unique_ptr<IBitmap> m_bitmapView;
    CairoMaskPatternSelector m_maskSelector;
    CairoSourcePatternSelector m_sourceSelector;
    std::shared_ptr<CairoDrawSurfaceLink> m_link;
};

// A new drawing surface on a new context over the surface (the caller keeps
// its own surface reference), or null when cairo cannot make the context.
IDrawSurface* CreateCairoDrawSurface(cairo_surface_t* surface);

} // namespace Orvex::Graphics
