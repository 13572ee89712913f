#pragma once

#include "Orvex/AppEngine/SkinHost/CSkinWidgetMouseTarget.h"
#include "Orvex/AppEngine/SkinHost/GraphicsWrapper.h"
#include "Orvex/GUI/CLightWidget.h"

namespace Orvex::AppEngine
{

// The windowless root of a skin that the skin widget hosts: it draws the
// skin's exchangeable background and turns clicks on it into the skin's
// context command. The skin's top widgets are its children. GUI thread only.
class CInternalSkinLightWidget : public GUI::CLightWidget
{
public:
    CInternalSkinLightWidget();
    // The background is the host's to take out and delete first.
    ~CInternalSkinLightWidget() override;

    GraphicsWrapper& GetGraphicsWrapper() { return m_graphics; }
    CSkinWidgetMouseTarget& GetSkinMouseTarget() { return m_mouseTarget; }

    using CLightWidget::GetGraphics;
    Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }
    GUI::IMouseTarget& GetMouseHandler() override { return m_mouseTarget; }

private:
    GraphicsWrapper m_graphics;
    CSkinWidgetMouseTarget m_mouseTarget;
};

} // namespace Orvex::AppEngine
