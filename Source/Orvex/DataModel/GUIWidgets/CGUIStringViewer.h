#pragma once

#include "Orvex/DataModel/Controls/CStringViewer.h"
#include "Orvex/DataModel/GUIWidgets/TTextViewerWidget.h"

namespace Orvex::DataModel::GUIWidgets
{

// The widget of the skin's TEXT with a "string_id": a model string's text,
// shown before, while and after the string exists (empty while none is
// connected), without input of its own. The skin sets font, colours,
// alignment and fitting on the text drawer; a background colour there needs
// the background made opaque. The string is watched, never owned. GUI thread
// only.
class CGUIStringViewer : public TTextViewerWidget<Controls::CStringViewer>
{
public:
    // With auto size the drawer follows the text in width and height.
    CGUIStringViewer(const IConstCaptureString* string, bool transparentBackground, bool autoSize);
};

} // namespace Orvex::DataModel::GUIWidgets
