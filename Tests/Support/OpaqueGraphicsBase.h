#pragma once

#include "Orvex/Core/C2DPoint.h"
#include "Orvex/Core/C2DRectangle.h"
#include "Orvex/Core/C2DSize.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/TArgEventProvider.h"
#include "Orvex/DataModel/Graphics/I2DGraphics.h"

namespace OrvexTest
{

// What every opaque graphics double of the tests and benchmarks shares: it is
// hit everywhere, takes no opacity and keeps the size it is given; only the
// drawing differs.
class COpaqueGraphicsBase : public Orvex::Graphics::I2DGraphics
{
public:
    bool HitTest(const Orvex::Core::C2DPoint&) override { return true; }
    bool SetOpacity(double) override { return false; }
    Orvex::Core::C2DSize GetSize() const override { return m_size; }
    Orvex::Core::IEventProvider& GetSizeChangedEvent() const override { return m_sizeChanged; }
    void SetSize(const Orvex::Core::C2DSize& size) override { m_size = size; }
    Orvex::Core::TIArgEventProvider<const Orvex::Core::C2DRectangle&>& GetRedrawEvent() override { return m_redraw; }
    bool IsTransparent() override { return false; }

protected:
    Orvex::Core::C2DSize m_size;

private:
    mutable Orvex::Core::CEventProvider m_sizeChanged;
    Orvex::Core::TArgEventProvider<const Orvex::Core::C2DRectangle&> m_redraw;
};

} // namespace OrvexTest
