#pragma once

#include <cstdint>

namespace Orvex::Graphics
{
class IBitmap;
class IDrawPattern;
class IDrawSurface;
class IGradientDrawPattern;
} // namespace Orvex::Graphics

namespace Orvex::AngelScriptEngine
{

// What the counted "Ov::Graphics" handles refer to. Counts are plain: a
// script engine and its objects belong to one thread.

// "Bitmap": owns its bitmap.
class BitmapWrapper
{
public:
    explicit BitmapWrapper(Graphics::IBitmap* bitmap) : m_bitmap(bitmap) {}
    BitmapWrapper(const BitmapWrapper&) = delete;
    BitmapWrapper& operator=(const BitmapWrapper&) = delete;

    void AddRef() { ++m_refCount; }
    void Release();
    Graphics::IBitmap* Bitmap() const { return m_bitmap; }

private:
    ~BitmapWrapper();

    Graphics::IBitmap* m_bitmap;
    int m_refCount = 1;
};

// "Context": a surface built on a bitmap (owned, with a reference to that
// bitmap so the pixels outlive the surface), or the current drawing surface
// borrowed for the render it was taken in. Once that render has ended, or
// when no render was running, it draws on the inert surface.
class DrawSurfaceWrapper
{
public:
    // Over the current drawing surface.
    static DrawSurfaceWrapper* BorrowCurrent();
    // Takes `surface` over; keeps a reference to `bitmap`.
    static DrawSurfaceWrapper* Own(Graphics::IDrawSurface* surface, BitmapWrapper* bitmap);

    DrawSurfaceWrapper(const DrawSurfaceWrapper&) = delete;
    DrawSurfaceWrapper& operator=(const DrawSurfaceWrapper&) = delete;

    void AddRef() { ++m_refCount; }
    void Release();
    // The surface to act on: the held one while it is valid, else the inert
    // surface. Never null.
    Graphics::IDrawSurface& Surface() const;

private:
    DrawSurfaceWrapper() = default;
    ~DrawSurfaceWrapper();

    Graphics::IDrawSurface* m_surface = nullptr;
    BitmapWrapper* m_bitmap = nullptr; // set for owned surfaces
    std::uint64_t m_activation = 0;    // the render a borrowed surface belongs to
    bool m_owned = false;
    int m_refCount = 1;
};

// "DrawPattern" and "GradientDrawPattern": owns the pattern; `Gradient()`
// is null for solid patterns. The pattern itself ignores selection once its
// surface is gone.
class DrawPatternWrapper
{
public:
    explicit DrawPatternWrapper(Graphics::IDrawPattern* pattern) : m_pattern(pattern) {}
    explicit DrawPatternWrapper(Graphics::IGradientDrawPattern* gradient);
    DrawPatternWrapper(const DrawPatternWrapper&) = delete;
    DrawPatternWrapper& operator=(const DrawPatternWrapper&) = delete;

    void AddRef() { ++m_refCount; }
    void Release();
    Graphics::IDrawPattern& Pattern() const { return *m_pattern; }
    Graphics::IGradientDrawPattern* Gradient() const { return m_gradient; }

private:
    ~DrawPatternWrapper();

    Graphics::IDrawPattern* m_pattern;
    Graphics::IGradientDrawPattern* m_gradient = nullptr;
    int m_refCount = 1;
};

} // namespace Orvex::AngelScriptEngine
