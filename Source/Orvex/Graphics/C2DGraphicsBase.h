#pragma once

#include "Orvex/Core/C2DRectangle.h"
#include "Orvex/Core/C2DSize.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/TArgEventProvider.h"
#include "Orvex/DataModel/Graphics/I2DGraphics.h"

namespace Orvex::Graphics
{

// The base of drawables: a size (0 x 0 at first), its changed event, and the
// redraw-request event. Setting the size requests no redraw: whoever lays the
// drawable out redraws what it moved. GUI thread.
class C2DGraphicsBase : public virtual I2DGraphics
{
public:
    C2DGraphicsBase() = default;
    C2DGraphicsBase(const C2DGraphicsBase&) = delete;
    C2DGraphicsBase& operator=(const C2DGraphicsBase&) = delete;
    ~C2DGraphicsBase() override = default;

    Core::C2DSize GetSize() const override { return m_size; }
    Core::IEventProvider& GetSizeChangedEvent() const override { return m_sizeChanged; }
    // Negative parts become 0; the size event fires when the request differs
    // from the stored size, so a negative request always notifies.
    void SetSize(const Core::C2DSize& size) override;
    Core::TIArgEventProvider<const Core::C2DRectangle&>& GetRedrawEvent() override { return m_redraw; }
    bool SetOpacity(double) override { return false; }

    // Asks for a redraw of (0, 0, size).
    void RequestRedraw();
    void RequestRedraw(const Core::C2DRectangle& rectangle);

private:
    Core::C2DSize m_size;
    mutable Core::CEventProvider m_sizeChanged;
    Core::TArgEventProvider<const Core::C2DRectangle&> m_redraw;
};

} // namespace Orvex::Graphics
