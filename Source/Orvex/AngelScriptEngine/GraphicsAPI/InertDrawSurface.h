/*
 * Implements the drawing interfaces with empty bodies, so calling code needs no branch for a lost
 * surface. A companion getter returns this same object through another of its bases, so a chain
 * such as GetPath().LineTo(1, 2) also ends in an empty body here. References handed out are
 * usable, while pointer results are null and have to be tested. A pure virtual function added to
 * one of the interfaces needs an override here, or the class turns abstract and Instance() stops
 * compiling.
 */
#pragma once

#include "Orvex/Graphics/IDrawClipping.h"
#include "Orvex/Graphics/IDrawFont.h"
#include "Orvex/Graphics/IDrawPath.h"
#include "Orvex/Graphics/IDrawPatternFactory.h"
#include "Orvex/Graphics/IDrawPatternSelect.h"
#include "Orvex/Graphics/IDrawSettings.h"
#include "Orvex/Graphics/IDrawSurface.h"
#include "Orvex/Graphics/IDrawTransform.h"

namespace Orvex::AngelScriptEngine
{

// The surface a script context falls back on once the surface it was given
// is missing or gone: every call does nothing, measurements are empty, the
// pattern factory gives null, and it is its own companion of every kind. It
// holds no state, so one instance serves every thread.
class InertDrawSurface final : public Graphics::IDrawSurface,
                               public Graphics::IDrawSettings,
                               public Graphics::IDrawPath,
                               public Graphics::IDrawPatternSelect,
                               public Graphics::IDrawTransform,
                               public Graphics::IDrawClipping,
                               public Graphics::IDrawFont,
                               public Graphics::IDrawPatternFactory
{
public:
    // Callers borrow the reference, as DrawSurfaceWrapper::Surface() does, and must not delete the
    // object behind it.
    static InertDrawSurface& Instance();

    // Null for every string, so the companions are reached through the getters below and not
    // through this lookup.
    const void* GetObject(const char*) const override { return nullptr; }
    void* GetObject(const char*) override { return nullptr; }

    // Each companion getter converts *this to the base asked for, so nothing is allocated and
    // there is nothing to free.
    Graphics::IDrawSettings& GetSettings() override { return *this; }
    Graphics::IDrawPath& GetPath() override { return *this; }
    // Source and mask are one object here, which cannot mix them up because selecting a pattern or
    // colour stores nothing.
    Graphics::IDrawPatternSelect& GetSource() override { return *this; }
    Graphics::IDrawPatternSelect& GetMask() override { return *this; }
    Graphics::IDrawTransform& GetTransform() override { return *this; }
    Graphics::IDrawClipping& GetClipping() override { return *this; }
    Graphics::IDrawFont& GetFont() override { return *this; }
    Graphics::IDrawPatternFactory& GetPatterns() override { return *this; }
    void Paint() override {}
    void PaintWithAlpha(double) override {}
    void PaintWithMask() override {}
    void StrokePath() override {}
    void FillPath() override {}
    void ClipWithPath() override {}
    void WriteText(const char*) override {}
    // No stack or depth is kept, so unbalanced save and restore calls have no effect.
    void SaveState() override {}
    void RestoreState() override {}
    void PushGroup() override {}
    // Null even after a PushGroup(). Test it before wrapping, since DrawPatternWrapper::Pattern()
    // dereferences its pointer unchecked.
    Graphics::IDrawPattern* PopGroup() override { return nullptr; }
    void ShowPage() override {}
    void Flush() override {}
    void MarkDirty() override {}
    Core::CDoublePoint GetDeviceScale() override { return {}; }

    // Settings are dropped, not remembered, so nothing set here carries over to a surface used
    // later.
    void SetAntialias(int) override {}
    void SetBlendMode(int) override {}
    void SetFillRule(int) override {}
    void SetTolerance(double) override {}
    void SetLineWidth(double) override {}
    void SetLineCap(int) override {}
    void SetLineJoin(int) override {}
    // The dash array is not read, so neither a null pointer nor a wrong count matters here.
    void SetDash(const double*, int, double) override {}

    // No current point is tracked, so the relative calls need no MoveTo() before them, and
    // GetExtents() gives the same result after any sequence of path calls.
    void MoveTo(double, double) override {}
    void LineTo(double, double) override {}
    void CurveTo(double, double, double, double, double, double) override {}
    void Arc(double, double, double, double, double) override {}
    void ArcNegative(double, double, double, double, double) override {}
    void Rectangle(double, double, double, double) override {}
    void RelMoveTo(double, double) override {}
    void RelLineTo(double, double) override {}
    void RelCurveTo(double, double, double, double, double, double) override {}
    void Text(const char*) override {}
    void NewSubPath() override {}
    void Close() override {}
    void Clear() override {}
    Core::CDoubleRectangle GetExtents() override { return {}; }

    void SetRGB(double, double, double) override {}
    void SetRGBA(double, double, double, double) override {}
    // The bitmap reference is not kept, so the bitmap need not outlive the call.
    void SetBitmap(const Graphics::IBitmap&, double, double, int, int) override {}

    void Translate(double, double) override {}
    void Scale(double, double) override {}
    void Rotate(double) override {}

    Core::CDoubleRectangle GetClipExtents() override { return {}; }
    int Reserved() override { return 0; }
    // No point counts as inside the clip, so code that tests before drawing skips its work.
    bool IsInClip(double, double) override { return false; }

    // The text is not read, so null is accepted and every text measures the same.
    Core::CDoubleRectangle GetTextExtents(const char*, int) override { return {}; }
    Core::CDoublePoint GetTextSize(const char*, int) override { return {}; }
    void SelectFontFace(const char*, int, int) override {}
    void SetFontSize(double) override {}
    void SetNativeFont(Graphics::NativeFont) override {}
    // The font is neither stored nor freed.
    void SetFont(Graphics::IFont*) override {}

    // Solid, bitmap and gradient requests alike give null, whatever the arguments.
    Graphics::IDrawPattern* NewRGB(double, double, double) override { return nullptr; }
    Graphics::IDrawPattern* NewRGBA(double, double, double, double) override { return nullptr; }
    Graphics::IDrawPattern* NewBitmapPattern(const Graphics::IBitmap&, double, double) override { return nullptr; }
    Graphics::IGradientDrawPattern* NewLinearGradient(double, double, double, double) override { return nullptr; }
    Graphics::IGradientDrawPattern* NewRadialGradient(double, double, double, double, double, double) override
    {
        return nullptr;
    }
};

} // namespace Orvex::AngelScriptEngine
