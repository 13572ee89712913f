#pragma once

#include "Orvex/AppEngine/SkinUI/CCustomWidgetGraphics.h"
#include "Orvex/AppEngine/SkinUI/CCustomWidgetKeyboardHandler.h"
#include "Orvex/AppEngine/SkinUI/CCustomWidgetMouseHandler.h"
#include "Orvex/AppEngine/SkinUI/IAppGuiNotifier.h"
#include "Orvex/Core/IDisconnect.h"
#include "Orvex/GUI/CLightWidget.h"

#include <memory>

namespace Orvex::AppEngine
{

class ICustomWidget;

// The light widget that hosts an application widget in a skin: it draws
// through the widget's device context drawing, passes input to the widget's
// handlers before its own, takes the widget's size changes and redraw
// requests, and hands the model's teardown on as the widget's Disconnect.
// GUI thread only.
class CCustomWidgetWrapper : public GUI::CLightWidget, public IAppGuiNotifier, public Core::IDisconnect
{
public:
    // Owns the widget (which may be null: the wrapper then draws nothing and
    // hands every input to its own handling).
    explicit CCustomWidgetWrapper(ICustomWidget* widget);
    ~CCustomWidgetWrapper() override;

    ICustomWidget* GetCustomWidget() const { return m_widget.get(); }

    GUI::IKeyboardTarget& GetKeyboardHandler() override { return m_keyboardHandler; }
    GUI::IMouseTarget& GetMouseHandler() override { return m_mouseHandler; }
    using CLightWidget::GetGraphics;
    Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }

    // IAppGuiNotifier
    using CLightWidget::Invalidate;
    void Invalidate(int x, int y, int width, int height) override;
    void SizeChanged() override;

    // IDisconnect: the widget's Disconnect.
    void Disconnect() override;

private:
    std::unique_ptr<ICustomWidget> m_widget;
    CCustomWidgetGraphics m_graphics;
    CCustomWidgetMouseHandler m_mouseHandler;
    CCustomWidgetKeyboardHandler m_keyboardHandler;
};

} // namespace Orvex::AppEngine
