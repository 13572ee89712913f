#pragma once

#include "Orvex/DataModel/GUIWidgets/CImageGroupBoxGraphics.h"
#include "Orvex/GUI/CLightWidget.h"

namespace Orvex::DataModel::GUIWidgets
{

// The nine-picture frame of a skin. It takes no input: it starts mouse
// insensitive, so clicks pass to what lies below. GUI thread only.
class CGUIImageGroupBox : public GUI::CLightWidget
{
public:
    CGUIImageGroupBox();
    ~CGUIImageGroupBox() override;

    CImageGroupBoxGraphics& GetGroupBoxGraphics() { return m_graphics; }

    using CLightWidget::GetGraphics;
    Graphics::I2DGraphics& GetGraphics() override { return m_graphics; }

private:
    CImageGroupBoxGraphics m_graphics;
};

} // namespace Orvex::DataModel::GUIWidgets
