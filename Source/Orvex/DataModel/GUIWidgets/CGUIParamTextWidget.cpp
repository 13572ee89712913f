/*
 * Sets up a text viewer for a parameter with the system's window colours and turns its mouse input
 * off; the viewing itself comes from the base template.
 */
#include "Orvex/DataModel/GUIWidgets/CGUIParamTextWidget.h"

#include "Orvex/GUI/WindowHelpers.h"

namespace Orvex::DataModel::GUIWidgets
{

namespace
{

constexpr int kWindowTextColor = 0;
constexpr int kWindowColor = 3;

} // namespace

CGUIParamTextWidget::CGUIParamTextWidget(const IConstCaptureParam* param, bool autoSize)
    : TTextViewerWidget(param, autoSize)
{
    GetTextDrawer().SetBackgroundColor(GUI::GetSystemRGBColor(kWindowColor));
    GetTextDrawer().SetTextColor(GUI::GetSystemRGBColor(kWindowTextColor));
    SetMouseSensitive(false);
}

} // namespace Orvex::DataModel::GUIWidgets
