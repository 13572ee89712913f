/*
 * Builds a frame of any size from nine pictures: corners keep their picture's size, edges grow
 * along one direction and the centre along both. Layout turns the picture sizes and the widget
 * size into m_positions and m_sizes, which drawing, hit testing and GetPieceRectangle then share.
 * It must therefore run after every change of a picture or of the size. Pieces are numbered row by
 * row from the top left, an order that Layout and IsTransparent depend on.
 */
#include "Orvex/DataModel/GUIWidgets/CImageGroupBoxGraphics.h"

#include "Orvex/Graphics/DrawingFunctions.h"
#include "Orvex/Graphics/IDrawSurface.h"
#include "Orvex/Graphics/IDrawTransform.h"

#include <algorithm>

namespace Orvex::DataModel::GUIWidgets
{

namespace
{

// The corners are left out: they are laid out at their picture's own size, so the fill mode is not
// passed to them.
constexpr int kStretchable[] = {CImageGroupBoxGraphics::kTop, CImageGroupBoxGraphics::kLeft,
                                CImageGroupBoxGraphics::kCenter, CImageGroupBoxGraphics::kRight,
                                CImageGroupBoxGraphics::kBottom};

} // namespace

CImageGroupBoxGraphics::CImageGroupBoxGraphics()
{
    // SetFillMode ignores the mode already held, so the initial one has to be handed to the pieces
    // here.
    for (int index : kStretchable)
        m_pieces[static_cast<std::size_t>(index)].SetDrawMode(m_fillMode);
}

void CImageGroupBoxGraphics::SetPieceImage(int index, const Graphics::ISharedBitmap& image,
                                           const Graphics::ISharedBitmap* mask)
{
    if (!IsPiece(index))
        return;
    m_pieces[static_cast<std::size_t>(index)].SetImage(image, mask);
    // The pieces' places follow their pictures' sizes.
    Layout();
    RequestRedraw();
}

void CImageGroupBoxGraphics::SetPieceAlphaImage(int index, const Graphics::ISharedBitmap& image,
                                                const Graphics::ISharedBitmap* mask, std::uint8_t alpha)
{
    if (!IsPiece(index))
        return;
    m_pieces[static_cast<std::size_t>(index)].SetAlphaImage(image, mask, alpha);
    Layout();
    RequestRedraw();
}

void CImageGroupBoxGraphics::SetFillMode(int mode)
{
    // An unknown mode leaves the current one in place. No new layout is needed, as the mode does
    // not enter into the rectangles.
    if ((mode != kTile && mode != kStretch) || mode == m_fillMode)
        return;
    m_fillMode = mode;
    for (int index : kStretchable)
        m_pieces[static_cast<std::size_t>(index)].SetDrawMode(mode);
    RequestRedraw();
}

Core::C2DRectangle CImageGroupBoxGraphics::GetPieceRectangle(int index) const
{
    if (!IsPiece(index))
        return Core::C2DRectangle();
    const auto i = static_cast<std::size_t>(index);
    return Core::C2DRectangle(m_positions[i], m_sizes[i]);
}

void CImageGroupBoxGraphics::SetSize(const Core::C2DSize& size)
{
    // The base must store the size first, because Layout reads it back through GetSize.
    C2DGraphicsBase::SetSize(size);
    Layout();
}

void CImageGroupBoxGraphics::Layout()
{
    std::array<Core::C2DSize, kPieceCount> image;
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = m_pieces[i].GetImageSize();
    const auto w = [&image](int i) { return image[static_cast<std::size_t>(i)].width; };
    const auto h = [&image](int i) { return image[static_cast<std::size_t>(i)].height; };
    const Core::C2DSize size = GetSize();
    const std::int32_t width = size.width;
    const std::int32_t height = size.height;

    // Right and bottom pieces are placed back from the far edge. The centre starts after the left
    // and top edges' pictures, not after the corner's.
    m_positions = {Core::C2DPoint(0, 0),
                   Core::C2DPoint(w(kTopLeft), 0),
                   Core::C2DPoint(width - w(kTopRight), 0),
                   Core::C2DPoint(0, h(kTopLeft)),
                   Core::C2DPoint(w(kLeft), h(kTop)),
                   Core::C2DPoint(width - w(kRight), h(kTopRight)),
                   Core::C2DPoint(0, height - h(kBottomLeft)),
                   Core::C2DPoint(w(kBottomLeft), height - h(kBottom)),
                   Core::C2DPoint(width - w(kBottomRight), height - h(kBottomRight))};
    // Each piece starts at its picture's size; only the stretching dimensions are replaced below.
    m_sizes = image;
    // Width 100 with corners of 10 and 15 leaves 75 for the top edge. Width 20 would leave -5,
    // which is held at 0; the corners then overlap, the right one starting at 5.
    m_sizes[kTop].width = std::max(width - w(kTopLeft) - w(kTopRight), 0);
    m_sizes[kBottom].width = std::max(width - w(kBottomLeft) - w(kBottomRight), 0);
    m_sizes[kLeft].height = std::max(height - h(kTopLeft) - h(kBottomLeft), 0);
    m_sizes[kRight].height = std::max(height - h(kTopRight) - h(kBottomRight), 0);
    m_sizes[kCenter] = Core::C2DSize(std::max(width - w(kLeft) - w(kRight), 0),
                                     std::max(height - h(kTop) - h(kBottom), 0));
    for (std::size_t i = 0; i < m_pieces.size(); ++i)
        m_pieces[i].SetSize(m_sizes[i]);
}

void CImageGroupBoxGraphics::Draw(Graphics::IDrawSurface& surface)
{
    // Drawn in index order, so where pieces overlap in a small widget the later one covers the
    // earlier.
    for (std::size_t i = 0; i < m_pieces.size(); ++i)
    {
        surface.SaveState();
        // The clip comes before the shift because the rectangle is in the group box's coordinates.
        // It also keeps a picture larger than its piece from spilling over its neighbours.
        Graphics::ClipToRectangle(surface, Core::C2DRectangle(m_positions[i], m_sizes[i]));
        if (!Graphics::IsClipEmpty(surface))
        {
            surface.GetTransform().Translate(m_positions[i].x, m_positions[i].y);
            m_pieces[i].Draw(surface);
        }
        surface.RestoreState();
    }
}

bool CImageGroupBoxGraphics::HitTest(const Core::C2DPoint& point)
{
    // Each piece is asked in its own coordinates, and only inside its own
    // rectangle: a repeated or stretched piece would otherwise answer for
    // points far from where it is drawn.
    for (std::size_t i = 0; i < m_pieces.size(); ++i)
    {
        const Core::C2DPoint local(point.x - m_positions[i].x, point.y - m_positions[i].y);
        if (local.x >= 0 && local.x < m_sizes[i].width && local.y >= 0 && local.y < m_sizes[i].height &&
            m_pieces[i].HitTest(local))
            return true;
    }
    return false;
}

bool CImageGroupBoxGraphics::SetOpacity(double opacity)
{
    bool all = true;
    // The call stands left of && so that every piece gets the opacity even after one has answered
    // false.
    for (Graphics::CImageGraphics& piece : m_pieces)
        all = piece.SetOpacity(opacity) && all;
    return all;
}

bool CImageGroupBoxGraphics::IsEmpty(int index) const
{
    // The index is not checked here; callers pass 0 to 8.
    const Core::C2DSize size = m_pieces[static_cast<std::size_t>(index)].GetImageSize();
    return size.width <= 0 || size.height <= 0;
}

bool CImageGroupBoxGraphics::IsTransparent()
{
    // A piece without a picture counts only through the row and column rule
    // below (an empty picture reports itself transparent).
    bool allEmpty = true;
    for (int i = 0; i < kPieceCount; ++i)
    {
        if (IsEmpty(i))
            continue;
        allEmpty = false;
        // One transparent picture is enough to let the background through.
        if (m_pieces[static_cast<std::size_t>(i)].IsTransparent())
            return true;
    }
    if (allEmpty)
        return true;
    // Alone, the centre has no neighbours to make room for, so it spans the whole widget.
    bool onlyCenter = true;
    for (int i = 0; i < kPieceCount; ++i)
        if (i != kCenter && !IsEmpty(i))
            onlyCenter = false;
    if (onlyCenter)
        return false;
    // True when some but not all of the three pieces have a picture, which leaves a gap in that
    // row or column.
    const auto mixed = [this](int a, int b, int c) {
        const bool ea = IsEmpty(a);
        return IsEmpty(b) != ea || IsEmpty(c) != ea;
    };
    // For k = 1 this checks the row 3, 4, 5 and the column 1, 4, 7. Getting past the loop means
    // all nine pieces have pictures: one filled piece requires its whole row, and that row
    // requires all three columns.
    for (int k = 0; k < 3; ++k)
        if (mixed(3 * k, 3 * k + 1, 3 * k + 2) || mixed(k, k + 3, k + 6))
            return true;
    return false;
}

} // namespace Orvex::DataModel::GUIWidgets
