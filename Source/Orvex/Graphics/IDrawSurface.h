#pragma once

#include "Orvex/Core/CDoublePoint.h"
#include "Orvex/Runtime/IDynamicObject.h"

namespace Orvex::Graphics
{

class IDrawClipping;
class IDrawFont;
class IDrawPath;
class IDrawPattern;
class IDrawPatternFactory;
class IDrawPatternSelect;
class IDrawSettings;
class IDrawTransform;

// GetObject identifiers a drawing surface answers: its cairo context (no
// reference added), the native device context of its target, and a bitmap
// view of its target (made once, kept by the surface).
inline constexpr const char* kDrawSurfaceContextId = "{EFF15238-B378-4259-BF2A-958202B7F8A2}";
inline constexpr const char* kDrawSurfaceDCId = "{C2CE2AC1-241E-42EF-8AE6-A24463B7B392}";
inline constexpr const char* kDrawSurfaceBitmapId = "{B7124001-4058-4C35-8760-A88EF7DA49C8}";

// The drawing interface everything 2D draws through: paths, sources, masks,
// transforms, clipping, text, states and groups. A surface and everything
// obtained from it belong to the thread that draws; nothing is locked.
class IDrawSurface : public virtual Orvex::Runtime::IDynamicObject
{
public:
    virtual IDrawSettings& GetSettings() = 0;
    virtual IDrawPath& GetPath() = 0;
    virtual IDrawPatternSelect& GetSource() = 0;
    virtual IDrawPatternSelect& GetMask() = 0;
    virtual IDrawTransform& GetTransform() = 0;
    virtual IDrawClipping& GetClipping() = 0;
    virtual IDrawFont& GetFont() = 0;
    virtual IDrawPatternFactory& GetPatterns() = 0;
    virtual void Paint() = 0;
    virtual void PaintWithAlpha(double alpha) = 0;
    // Through the selected mask; a plain Paint without one.
    virtual void PaintWithMask() = 0;
    // Stroke, fill and clip keep the path.
    virtual void StrokePath() = 0;
    virtual void FillPath() = 0;
    virtual void ClipWithPath() = 0;
    // At the current point, which advances.
    virtual void WriteText(const char* text) = 0;
    // The whole drawing state but the mask, which survives a restore.
    virtual void SaveState() = 0;
    virtual void RestoreState() = 0;
    virtual void PushGroup() = 0;
    // The group as a new pattern owned by the caller; null on failure.
    virtual IDrawPattern* PopGroup() = 0;
    virtual void ShowPage() = 0;
    // Completes pending drawing on the target (and writes a copied bitmap
    // back).
    virtual void Flush() = 0;
    // The target's pixels were changed by someone else.
    virtual void MarkDirty() = 0;
    // Device pixels per user unit; (0, 0) without a target.
    virtual Orvex::Core::CDoublePoint GetDeviceScale() = 0;
    ~IDrawSurface() override = default;
};

} // namespace Orvex::Graphics
