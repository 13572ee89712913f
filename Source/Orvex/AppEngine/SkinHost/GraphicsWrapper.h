#pragma once

#include "Orvex/Core/C2DRectangle.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/TArgCommand.h"
#include "Orvex/Core/TArgEventProvider.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/Graphics/I2DGraphics.h"

namespace Orvex::AppEngine
{

// The drawing of a skin's root light widget: a graphics object that stays
// while the background inside it is exchanged, so the widget never notices
// the swap. Forwards to the inner graphics and relays its redraw and size
// events; without one it is 0 by 0, draws nothing and is never hit. GUI
// thread only.
class GraphicsWrapper : public virtual Graphics::I2DGraphics
{
public:
    GraphicsWrapper();
    // The inner graphics is not deleted: its owner takes it out first.
    ~GraphicsWrapper() override;
    GraphicsWrapper(const GraphicsWrapper&) = delete;
    GraphicsWrapper& operator=(const GraphicsWrapper&) = delete;

    // Returns the previous inner graphics (not owned: whoever replaces it
    // deletes it); only the new one's events reach the wrapper's.
    Graphics::I2DGraphics* SetInnerGraphics(Graphics::I2DGraphics* graphics);
    Graphics::I2DGraphics* GetInnerGraphics() const { return m_inner; }

    Core::TIArgEventProvider<const Core::C2DRectangle&>& GetRedrawEvent() override { return m_redrawEvent; }
    bool IsTransparent() override;
    void Draw(Graphics::IDrawSurface& surface) override;
    bool HitTest(const Core::C2DPoint& point) override;
    bool SetOpacity(double opacity) override;
    Core::C2DSize GetSize() const override;
    Core::IEventProvider& GetSizeChangedEvent() const override { return m_sizeChangedEvent; }
    void SetSize(const Core::C2DSize& size) override;

private:
    void OnInnerRedraw(const Core::C2DRectangle& rectangle);
    void OnInnerSizeChanged();
    void Disconnect();

    Graphics::I2DGraphics* m_inner = nullptr;
    Core::TArgCommand<GraphicsWrapper, const Core::C2DRectangle&> m_redrawRelay;
    Core::TCommand<GraphicsWrapper> m_sizeRelay;
    mutable Core::CEventProvider m_sizeChangedEvent;
    Core::TArgEventProvider<const Core::C2DRectangle&> m_redrawEvent;
};

} // namespace Orvex::AppEngine
