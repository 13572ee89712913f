#pragma once

#include "Orvex/Core/C2DPoint.h"
#include "Orvex/Core/C2DRectangle.h"
#include "Orvex/Core/C2DSize.h"
#include "Orvex/Graphics/C2DGraphicsBase.h"
#include "Orvex/Graphics/CImageGraphics.h"

#include <array>
#include <cstdint>

namespace Orvex::Graphics
{
class ISharedBitmap;
}

namespace Orvex::DataModel::GUIWidgets
{

// A frame of any size from nine pictures: the corners at their own size,
// the four edges and the centre repeated (or stretched) along what lies
// between the corners. A frame smaller than its corners lets the corners
// overlap and gives the rest no room. GUI thread only.
class CImageGroupBoxGraphics : public Graphics::C2DGraphicsBase
{
public:
    enum EPiece
    {
        kTopLeft = 0,
        kTop,
        kTopRight,
        kLeft,
        kCenter,
        kRight,
        kBottomLeft,
        kBottom,
        kBottomRight,
        kPieceCount
    };
    static constexpr int kTile = Graphics::CImageGraphics::kRepeat;
    static constexpr int kStretch = Graphics::CImageGraphics::kStretch;

    CImageGroupBoxGraphics();

    // An index outside the nine pieces is ignored.
    void SetPieceImage(int index, const Graphics::ISharedBitmap& image, const Graphics::ISharedBitmap* mask);
    void SetPieceAlphaImage(int index, const Graphics::ISharedBitmap& image, const Graphics::ISharedBitmap* mask,
                            std::uint8_t alpha);
    // kTile or kStretch, for the edges and the centre; other values are ignored.
    void SetFillMode(int mode);
    int GetFillMode() const { return m_fillMode; }
    Core::C2DRectangle GetPieceRectangle(int index) const;

    void SetSize(const Core::C2DSize& size) override;
    void Draw(Graphics::IDrawSurface& surface) override;
    bool HitTest(const Core::C2DPoint& point) override;
    bool SetOpacity(double opacity) override;
    bool IsTransparent() override;

private:
    static bool IsPiece(int index) { return index >= 0 && index < kPieceCount; }
    bool IsEmpty(int index) const;
    // Places and sizes the pieces for the current size and pictures.
    void Layout();

    std::array<Graphics::CImageGraphics, kPieceCount> m_pieces;
    std::array<Core::C2DPoint, kPieceCount> m_positions;
    std::array<Core::C2DSize, kPieceCount> m_sizes;
    int m_fillMode = kTile;
};

} // namespace Orvex::DataModel::GUIWidgets
