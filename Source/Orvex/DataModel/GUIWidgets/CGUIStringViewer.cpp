/*
 * Hands the string and the auto-size choice to the text viewer base, then sets the background
 * transparency on its drawer.
 */
#include "Orvex/DataModel/GUIWidgets/CGUIStringViewer.h"

namespace Orvex::DataModel::GUIWidgets
{

CGUIStringViewer::CGUIStringViewer(const IConstCaptureString* string, bool transparentBackground, bool autoSize)
    : TTextViewerWidget(string, autoSize)
{
    GetTextDrawer().SetTransparentBackground(transparentBackground);
}

} // namespace Orvex::DataModel::GUIWidgets
