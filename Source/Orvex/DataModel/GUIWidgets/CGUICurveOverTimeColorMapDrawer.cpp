/*
 * Turns a curve into a scrolling picture of its past, held in a ring of time slices. On each tick
 * OnTimer runs UpdateBuffer to settle the cell counts, then Advance samples the curve, writes the
 * newest slice and interpolates those since the last one. Draw also runs UpdateBuffer, then paints
 * the ring in two parts split after the write position. Picture, history, write position and
 * consumed time belong together: Reset clears them as one, while ResizeBuffer rescales the first
 * three and leaves the time alone.
 */
#include "Orvex/DataModel/GUIWidgets/CGUICurveOverTimeColorMapDrawer.h"

#include "Orvex/Core/C2DRectangle.h"
#include "Orvex/DataModel/Controls/ICurveViewer.h"
#include "Orvex/DataModel/GUIWidgets/GraphCairoValues.h"
#include "Orvex/DataModel/GUIWidgets/GraphLimits.h"
#include "Orvex/Graphics/CDIBBitmap.h"
#include "Orvex/Graphics/DrawingFunctions.h"
#include "Orvex/Graphics/IBitmap.h"
#include "Orvex/Graphics/IDrawSurface.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace Orvex::DataModel::GUIWidgets
{

namespace
{

constexpr std::uint8_t kOpaque = 255;
// Whole columns a tick may stand for, far beyond any stall, kept where a
// double still counts them exactly.
constexpr double kLongestStallColumns = 9007199254740992.0;

// The casts drop fractions, but what PaintPart passes is already whole: cell indexes, sizes and
// the length rounded in Draw.
Core::C2DRectangle HistoryRect(double x, double y, double width, double height)
{
    return Core::C2DRectangle(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y),
                              static_cast<std::int32_t>(width), static_cast<std::int32_t>(height));
}

} // namespace

CGUICurveOverTimeColorMapDrawer::CGUICurveOverTimeColorMapDrawer(Controls::ICurveViewer& viewer)
    : m_viewer(&viewer), m_extraPixelsCommand(this, &CGUICurveOverTimeColorMapDrawer::OnExtraPixelsChanged)
{
    // Both ends of the gradient are set before the table is filled from it.
    m_gradient.SetStartColor(m_lowColor.red, m_lowColor.green, m_lowColor.blue);
    m_gradient.SetEndColor(m_highColor.red, m_highColor.green, m_highColor.blue);
    m_colors.Fill(m_gradient, kOpaque);
    // One command serves both events, because the extra pixels depend on the size as well as the
    // zoom.
    GetSizeChangedEvent().Connect(m_extraPixelsCommand);
    m_viewer->GetZoomChangedEvent().Connect(m_extraPixelsCommand);
    Reset();
}

CGUICurveOverTimeColorMapDrawer::~CGUICurveOverTimeColorMapDrawer()
{
    // The command is a member, so neither event may keep its address once the drawer is gone.
    GetSizeChangedEvent().DisconnectAll(&m_extraPixelsCommand);
    m_viewer->GetZoomChangedEvent().DisconnectAll(&m_extraPixelsCommand);
}

bool CGUICurveOverTimeColorMapDrawer::SetOpacity(double opacity)
{
    m_opacity = opacity;
    return true;
}

void CGUICurveOverTimeColorMapDrawer::SetLowColor(const Core::CRGBColor& color)
{
    m_lowColor = color;
    m_gradient.SetStartColor(color.red, color.green, color.blue);
    // The table holds colours computed earlier, so it is refilled after each change of the
    // gradient. Slices already written keep their old colours.
    m_colors.Fill(m_gradient, kOpaque);
}

void CGUICurveOverTimeColorMapDrawer::SetHighColor(const Core::CRGBColor& color)
{
    m_highColor = color;
    m_gradient.SetEndColor(color.red, color.green, color.blue);
    m_colors.Fill(m_gradient, kOpaque);
}

void CGUICurveOverTimeColorMapDrawer::SetOrientation(std::int32_t orientation)
{
    if (orientation == m_orientation)
        return;
    m_orientation = orientation;
    Reset();
    RequestRedraw();
}

void CGUICurveOverTimeColorMapDrawer::SetDuration(std::int32_t milliseconds)
{
    if (milliseconds == m_durationMs)
        return;
    m_durationMs = milliseconds;
    Reset();
    RequestRedraw();
}

void CGUICurveOverTimeColorMapDrawer::SetSampleRate(float rate)
{
    m_sampleRate = rate;
}

void CGUICurveOverTimeColorMapDrawer::SetPaused(bool paused)
{
    // True when the requested state is the current one, so a repeated resume does not wipe the
    // picture.
    if (paused == !m_running)
        return;
    m_running = !paused;
    // The watch keeps running during a pause. Without the reset, the first tick after it would
    // treat the whole pause as a stall and fill it with interpolated slices.
    if (m_running)
        Reset();
}

// The write position of -1 keeps Draw from painting until a tick has set it. The history goes to
// 0, so the first slices after a reset are interpolated from 0 towards the first sample.
void CGUICurveOverTimeColorMapDrawer::Reset()
{
    m_watch.StopAtZero();
    if (m_buffer != nullptr)
        m_buffer->Clear();
    for (auto& pair : m_history)
        pair = {0.0, 0.0};
    m_currentHalf = 0;
    m_consumedMs = 0.0;
    m_writePosition = -1;
    m_watch.Start();
}

// The width the zoomed curve needs beyond the widget: zoom 1 gives 0, and zoom 2.5 on 200 pixels
// gives 300.
double CGUICurveOverTimeColorMapDrawer::GetXExtraPixels() const
{
    return (m_viewer->GetXAxisConfig().GetZoom() - 1.0) * GetSize().width;
}

double CGUICurveOverTimeColorMapDrawer::GetYExtraPixels() const
{
    return (m_viewer->GetYAxisConfig().GetZoom() - 1.0) * GetSize().height;
}

void CGUICurveOverTimeColorMapDrawer::UpdateBuffer()
{
    const Core::C2DSize size = GetSize();
    const int timePixels = IsVertical() ? size.height : size.width;
    const int curvePixels = IsVertical() ? size.width : size.height;
    // Cells are pixels times the sample rate, cut to whole numbers: 301 pixels at 0.5 give 150.
    CCounts view{std::trunc(static_cast<double>(static_cast<float>(timePixels) * m_sampleRate)),
                 std::trunc(static_cast<double>(static_cast<float>(curvePixels) * m_sampleRate))};
    CCounts buffer = view;
    const Controls::IParamViewerConfig& input = m_viewer->GetXAxisConfig();
    const double zoomed = input.GetZoomedPositionsCount();
    // A count of -1 leaves the pixel-based cells in place. Otherwise the curve axis follows the
    // positions, rounded to the nearest whole: the view takes the zoomed count and the buffer the
    // total, so a zoom alters the cells in view and not the buffer's size.
    if (zoomed != -1.0)
    {
        view.curve = std::trunc(zoomed + 0.5);
        buffer.curve = std::trunc(static_cast<double>(static_cast<float>(input.GetTotalPositionsCount()) + 0.5f));
    }
    // The emptied view stops both OnTimer and Draw, while the buffer and history stay for a later
    // size that fits. buffer.time needs no test of its own, as it equals view.time.
    if (!GraphLimits::FitsColorMapAxis(view.time) || !GraphLimits::FitsColorMapAxis(view.curve) ||
        !GraphLimits::FitsColorMapAxis(buffer.curve))
    {
        m_viewCounts = Core::C2DSize();
        return;
    }
    // The history and the buffer hold every cell in view.
    view.curve = std::min(view.curve, buffer.curve);
    if (Core::C2DSize(static_cast<std::int32_t>(buffer.time), static_cast<std::int32_t>(buffer.curve)) !=
            m_bufferCounts ||
        m_buffer == nullptr)
        ResizeBuffer(buffer);
    m_viewCounts = Core::C2DSize(static_cast<std::int32_t>(view.time), static_cast<std::int32_t>(view.curve));
}

void CGUICurveOverTimeColorMapDrawer::ResizeBuffer(const CCounts& counts)
{
    const Core::C2DSize cells(static_cast<std::int32_t>(counts.time), static_cast<std::int32_t>(counts.curve));
    const Core::C2DSize size = IsVertical() ? Core::C2DSize(cells.height, cells.width) : cells;
    // 32 bits per pixel let m_words address one cell per word.
    auto buffer = std::make_unique<Graphics::CDIBBitmap>(size, 32);
    // When the bitmap has no bits, m_words becomes null below, and OnTimer and Draw then do
    // nothing.
    if (buffer->GetBits() != nullptr)
    {
        buffer->Clear();
        // The past is kept, rescaled to the new size.
        if (m_buffer != nullptr && m_buffer->GetBits() != nullptr)
        {
            std::unique_ptr<Graphics::IDrawSurface> surface(buffer->CreateDrawSurface());
            if (surface != nullptr)
            {
                Graphics::DrawBitmapScaled(
                    *surface, *m_buffer, Core::C2DRectangle(Core::C2DPoint(0, 0), m_buffer->GetSize()),
                    Core::C2DRectangle(Core::C2DPoint(0, 0), size), GraphCairoValues::kFilterBilinear, 1.0);
                surface->Flush();
            }
        }
    }
    // Keeps the newest slice at the same share of the ring: position 150 of 200 becomes 75 of 100.
    // The product is taken in 64 bits so that it cannot overflow, and a position below the old
    // count stays below the new one.
    if (m_writePosition >= 0 && m_bufferCounts.width > 0)
        m_writePosition =
            static_cast<std::int32_t>(static_cast<std::int64_t>(m_writePosition) * cells.width / m_bufferCounts.width);
    m_buffer = std::move(buffer);
    // These two describe the buffer just stored and must be renewed whenever it is replaced, or
    // the slices would be written through a stale pointer.
    m_words = reinterpret_cast<std::uint32_t*>(m_buffer->GetBits());
    m_bufferWidth = m_words != nullptr ? static_cast<std::size_t>(size.width) : 0;
    m_bufferCounts = cells;
    ResampleHistory(static_cast<std::size_t>(cells.height));
}

// Stretches the newest values over the new cell count by linear interpolation. Going from 4 cells
// to 8 the scale is 0.5, so cell 3 reads position 1.5, halfway between old cells 1 and 2, and cell
// 7 reads 3.5, which is held at the last old cell. Only the current half matters: Advance makes it
// the previous one and overwrites the other before reading it.
void CGUICurveOverTimeColorMapDrawer::ResampleHistory(std::size_t count)
{
    // A copy, because the loop writes cells that later steps would still have to read.
    const std::vector<std::array<double, 2>> old = m_history;
    m_history.resize(count, {0.0, 0.0});
    // A first history starts at 0 with the time already running: the first
    // tick after construction writes what its time stands for.
    if (old.empty())
        return;
    const std::size_t last = old.size() - 1;
    const double scale = static_cast<double>(old.size()) * (1.0 / static_cast<double>(count));
    for (std::size_t k = 0; k < count; ++k)
    {
        const double x = static_cast<double>(k) * scale;
        const std::size_t i0 = std::min(static_cast<std::size_t>(x), last);
        const std::size_t i1 = std::min(i0 + 1, last);
        const double a = old[i0][m_currentHalf];
        m_history[k][m_currentHalf] = a + (old[i1][m_currentHalf] - a) * (x - static_cast<double>(i0));
    }
}

// Needs m_words to be set and the time to lie within the view's columns; neither is checked here.
std::uint32_t* CGUICurveOverTimeColorMapDrawer::TimeSlice(std::int32_t time, std::ptrdiff_t& step) const
{
    // Horizontal: a time column, the input from the bottom row up. Vertical:
    // a time row, the input from the left.
    if (IsVertical())
    {
        step = 1;
        return m_words + static_cast<std::size_t>(time) * m_bufferWidth;
    }
    // With 50 cells in view and rows of 200 words, time 10 starts at word 49 * 200 + 10 = 9810 and
    // steps by -200, ending at word 10.
    step = -static_cast<std::ptrdiff_t>(m_bufferWidth);
    return m_words + static_cast<std::size_t>(m_viewCounts.height - 1) * m_bufferWidth + static_cast<std::size_t>(time);
}

void CGUICurveOverTimeColorMapDrawer::OnTimer()
{
    if (!m_running)
        return;
    UpdateBuffer();
    // Advance divides by the cells less one and by the duration, so it needs at least two cells
    // and a duration above 0.
    if (m_viewCounts.width > 1 && m_viewCounts.height > 1 && m_durationMs > 0 && m_words != nullptr)
    {
        Advance();
        RequestRedraw();
    }
}

void CGUICurveOverTimeColorMapDrawer::Advance()
{
    const std::int32_t columns = m_viewCounts.width;
    const std::int32_t cells = m_viewCounts.height;
    // Restarts at the first slice after a reset, or when the view has shrunk below the old
    // position.
    if (m_writePosition < 0 || m_writePosition >= columns)
        m_writePosition = 0;
    const std::int64_t position = m_writePosition;
    const double elapsedMs = m_watch.GetElapsedSeconds() * 1000.0;
    // Time not yet consumed, in columns and rounded to the nearest. With 5000 ms over 500 columns,
    // 52 ms make 5.2 and so 5 columns.
    double due = std::trunc((elapsedMs - m_consumedMs) / m_durationMs * columns + 0.5);
    // Written as a negation so that a NaN also returns here.
    if (!(due > 0.0))
        return;
    // Consumes the time of the whole columns rather than the time elapsed: of 52 ms, 50 are taken
    // and 2 count towards the next tick, so rounding does not add up. It precedes the cap, so a
    // long stall is consumed in full.
    m_consumedMs += due * m_durationMs / columns;
    due = std::min(due, kLongestStallColumns);
    // The end is not wrapped, so that the fractions below stay simple differences. From position
    // 498 of 500 with 5 due, the end is 503 and the newest slice is 3; slices 499, 0, 1 and 2 then
    // get 1/5 to 4/5 of the change.
    const std::int64_t end = position + static_cast<std::int64_t>(due);
    const auto newest = static_cast<std::int32_t>(end % columns);

    // The last sample becomes the previous one without copying, and its older partner is
    // overwritten.
    m_currentHalf = 1 - m_currentHalf;
    const int previousHalf = 1 - m_currentHalf;
    // Spreads the samples from 0 to 1 with both ends included.
    const double step = 1.0 / (cells - 1.0);
    std::ptrdiff_t stride = 0;
    std::uint32_t* cell = TimeSlice(newest, stride);
    for (std::int32_t i = 0; i < cells; ++i, cell += stride)
    {
        const double t = m_viewer->GetYPosition(i * step, true);
        m_history[static_cast<std::size_t>(i)][m_currentHalf] = t;
        *cell = m_colors.Pixel(t);
    }
    // The columns the tick missed, between the previous and the new sample;
    // after a long stall only the last buffer's worth of them.
    const std::int64_t first = std::max(position + 1, end - columns + 1);
    const double span = static_cast<double>(end - position);
    if (IsVertical())
    {
        // A time slice is a row: cell after cell in memory.
        for (std::int64_t j = first; j < end; ++j)
        {
            const double u = static_cast<double>(j - position) / span;
            std::uint32_t* cell = TimeSlice(static_cast<std::int32_t>(j % columns), stride);
            const std::array<double, 2>* pair = m_history.data();
            for (std::int32_t i = 0; i < cells; ++i, cell += stride, ++pair)
            {
                const double previous = (*pair)[previousHalf];
                *cell = m_colors.Pixel(previous + ((*pair)[m_currentHalf] - previous) * u);
            }
        }
    }
    else
    {
        // A time slice is a column: a stall of many columns is filled a block
        // of columns at a time, row by row, so the writes run along rows
        // instead of striding a row per cell, and each column's fraction is
        // divided out once per block rather than once per cell. The same
        // value per cell as above.
        constexpr std::int64_t kBlock = 64;
        double fractions[kBlock];
        // The stride is negative here, so cell i lies i rows above the bottom one.
        std::uint32_t* const bottomRow = TimeSlice(0, stride);
        for (std::int64_t blockStart = first; blockStart < end; blockStart += kBlock)
        {
            const std::int64_t count = std::min(kBlock, end - blockStart);
            for (std::int64_t k = 0; k < count; ++k)
                fractions[k] = static_cast<double>(blockStart + k - position) / span;
            // The block's columns up to the buffer's end, then on from its
            // start.
            const auto startColumn = static_cast<std::int32_t>(blockStart % columns);
            // From column 490 of 500, a block of 64 puts 10 columns before the wrap and 54 after
            // it. It wraps at most once, since fewer slices than there are columns are filled in
            // all.
            const std::int64_t beforeWrap = std::min<std::int64_t>(count, columns - startColumn);
            for (std::int32_t i = 0; i < cells; ++i)
            {
                const double previous = m_history[static_cast<std::size_t>(i)][previousHalf];
                const double change = m_history[static_cast<std::size_t>(i)][m_currentHalf] - previous;
                std::uint32_t* const row = bottomRow + static_cast<std::ptrdiff_t>(i) * stride;
                std::uint32_t* const firstPart = row + startColumn;
                for (std::int64_t k = 0; k < beforeWrap; ++k)
                    firstPart[k] = m_colors.Pixel(previous + change * fractions[k]);
                for (std::int64_t k = beforeWrap; k < count; ++k)
                    row[k - beforeWrap] = m_colors.Pixel(previous + change * fractions[k]);
            }
        }
    }
    m_writePosition = newest;
}

void CGUICurveOverTimeColorMapDrawer::PaintPart(Graphics::IDrawSurface& surface, std::int32_t first, std::int32_t count,
                                                double start, double length) const
{
    // Either part can be empty, for example the older one when the newest slice is the last
    // column.
    if (count <= 0 || !(length > 0.0))
        return;
    const Core::C2DSize size = GetSize();
    const std::int32_t cells = m_viewCounts.height;
    const Core::C2DRectangle source =
        IsVertical() ? HistoryRect(0, first, cells, count) : HistoryRect(first, 0, count, cells);
    const Core::C2DRectangle destination =
        IsVertical() ? HistoryRect(0, start, size.width, length) : HistoryRect(start, 0, length, size.height);
    Graphics::DrawBitmapScaled(surface, *m_buffer, source, destination, GraphCairoValues::kFilterBilinear, m_opacity);
}

void CGUICurveOverTimeColorMapDrawer::Draw(Graphics::IDrawSurface& surface)
{
    // IsVertical would take any other value for horizontal, so such values are turned away first.
    if (m_orientation != 0 && m_orientation != 1)
        return;
    // The size, zoom or sample rate may have changed since the last tick.
    UpdateBuffer();
    const std::int32_t columns = m_viewCounts.width;
    if (m_writePosition < 0 || m_writePosition >= columns || m_viewCounts.height < 1 || m_words == nullptr)
        return;
    const double length = IsVertical() ? GetSize().height : GetSize().width;
    const double pixelsPerColumn = length / columns;
    const std::int32_t newestCount = m_writePosition + 1;
    // Both parts share this rounded border, so they meet without a gap or an overlap. At 300
    // pixels for 600 columns and write position 149, the 150 newest columns take 75 pixels from
    // 225 on, and the other 450 fill 0 to 225.
    const double newestLength = std::trunc(newestCount * pixelsPerColumn + 0.5);
    // The newest columns end at the far edge; the older ones fill up to them.
    PaintPart(surface, 0, newestCount, length - newestLength, newestLength);
    PaintPart(surface, newestCount, columns - newestCount, 0.0, length - newestLength);
}

} // namespace Orvex::DataModel::GUIWidgets
