#pragma once

#include "Orvex/Core/C2DSize.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/CRGBColor.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/Controls/CColorGradient.h"
#include "Orvex/DataModel/GUIWidgets/CGradientTable.h"
#include "Orvex/Graphics/C2DGraphicsBase.h"
#include "Orvex/System/CPreciseCPUWatch.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Orvex::DataModel::Controls
{
class ICurveViewer;
}

namespace Orvex::Graphics
{
class IBitmap;
}

namespace Orvex::DataModel::GUIWidgets
{

// The history of a curve binding as a scrolling colour map: each tick turns
// the time passed into new time columns (rows when vertical) of a circular
// buffer, each column the whole curve sampled along its input axis and
// coloured by its clamped output position; columns a late tick missed are
// interpolated between the previous and the new sample. The newest column
// touches the right (bottom) edge and the whole buffer spans the duration.
// A tick after any stall writes at most one buffer's worth of columns; the
// time it stood for is consumed all the same. Cells per axis beyond the
// bound, or fewer than two, write and paint nothing. The binding is not
// owned and outlives the drawer. GUI thread only: ticks come from a timer
// provider on that thread.
class CGUICurveOverTimeColorMapDrawer : public Graphics::C2DGraphicsBase
{
public:
    explicit CGUICurveOverTimeColorMapDrawer(Controls::ICurveViewer& viewer);
    ~CGUICurveOverTimeColorMapDrawer() override;

    void Draw(Graphics::IDrawSurface& surface) override;
    bool HitTest(const Core::C2DPoint&) override { return true; }
    // The alpha of the paint, from the next one; no redraw.
    bool SetOpacity(double opacity) override;
    // Columns not yet written are transparent.
    bool IsTransparent() override { return true; }

    // Colours apply to the columns computed from now on. Cells take the
    // gradient's colour within one step of its 4,096 (CGradientTable).
    void SetLowColor(const Core::CRGBColor& color);
    void SetHighColor(const Core::CRGBColor& color);
    // Kept for the skin; the drawing does not depend on it.
    void SetAntiAlias(bool antiAlias) { m_antiAlias = antiAlias; }
    bool IsAntiAlias() const { return m_antiAlias; }
    // 0 horizontal (time along the width), 1 vertical; a change resets.
    void SetOrientation(std::int32_t orientation);
    // Milliseconds spanned by the buffer; a change resets.
    void SetDuration(std::int32_t milliseconds);
    // Cells per pixel, from the next tick or paint.
    void SetSampleRate(float rate);
    // Pausing keeps the picture; resuming resets it.
    void SetPaused(bool paused);
    bool IsPaused() const { return !m_running; }
    // Clears the picture and the history and restarts the time.
    void Reset();
    // The periodic tick.
    void OnTimer();

    double GetXExtraPixels() const;
    double GetYExtraPixels() const;
    Core::IEventProvider& GetExtraPixelsChangedEvent() const { return m_extraPixelsChangedEvent; }

    // The newest time column, -1 before the first since a reset.
    std::int32_t GetWritePosition() const { return m_writePosition; }
    // Cells in use: along time (width), along the curve (height).
    Core::C2DSize GetViewCounts() const { return m_viewCounts; }
    double GetConsumedMs() const { return m_consumedMs; }
    // Null before the first tick or paint.
    const Graphics::IBitmap* GetBuffer() const { return m_buffer.get(); }

private:
    // Time cells then curve cells.
    struct CCounts
    {
        double time;
        double curve;
    };

    void OnExtraPixelsChanged() { m_extraPixelsChangedEvent.Notify(); }
    bool IsVertical() const { return m_orientation == 1; }
    void UpdateBuffer();
    void ResizeBuffer(const CCounts& buffer);
    void ResampleHistory(std::size_t count);
    void Advance();
    // The first cell of a time column (row) and the words to the next cell.
    std::uint32_t* TimeSlice(std::int32_t time, std::ptrdiff_t& step) const;
    void PaintPart(Graphics::IDrawSurface& surface, std::int32_t first, std::int32_t count, double start,
                   double length) const;

    Controls::ICurveViewer* m_viewer;
    Core::CRGBColor m_lowColor{0, 0, 0};
    Core::CRGBColor m_highColor{255, 255, 255};
    mutable Core::CEventProvider m_extraPixelsChangedEvent;
    float m_sampleRate = 1.0f;
    bool m_antiAlias = false;
    double m_opacity = 1.0;
    Core::TCommand<CGUICurveOverTimeColorMapDrawer> m_extraPixelsCommand;
    Controls::CColorGradient m_gradient;
    // The gradient's opaque colours: a stall fills many columns at once.
    CGradientTable m_colors;
    std::int32_t m_orientation = 0;
    std::int32_t m_durationMs = 5000;
    bool m_running = true;
    System::CPreciseCPUWatch m_watch;
    double m_consumedMs = 0.0;
    std::int32_t m_writePosition = -1;
    std::unique_ptr<Graphics::IBitmap> m_buffer;
    // The buffer's pixels and row length, kept from when it was made.
    std::uint32_t* m_words = nullptr;
    std::size_t m_bufferWidth = 0;
    // Time cells, curve cells of the buffer.
    Core::C2DSize m_bufferCounts;
    Core::C2DSize m_viewCounts;
    int m_currentHalf = 0;
    // Per curve cell: the newest and the previous value (which is which:
    // m_currentHalf).
    std::vector<std::array<double, 2>> m_history;
};

} // namespace Orvex::DataModel::GUIWidgets
