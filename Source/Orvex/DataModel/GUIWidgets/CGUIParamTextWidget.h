#pragma once

#include "Orvex/DataModel/Controls/CParamTextViewer.h"
#include "Orvex/DataModel/GUIWidgets/TTextViewerWidget.h"

namespace Orvex::DataModel::GUIWidgets
{

// The widget of the skin's PARAM_TEXT: a parameter's formatted text in the
// window colours, insensitive to the mouse and without input of its own. The
// skin sets the template and number format on the viewer's formatter, the
// font, colours, alignment and fitting on the text drawer. The parameter is
// watched, never owned. GUI thread only.
class CGUIParamTextWidget : public TTextViewerWidget<Controls::CParamTextViewer>
{
public:
    // With auto size the drawer follows the text in width and height.
    CGUIParamTextWidget(const IConstCaptureParam* param, bool autoSize);
};

} // namespace Orvex::DataModel::GUIWidgets
