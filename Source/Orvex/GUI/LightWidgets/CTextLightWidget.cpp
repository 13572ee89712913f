/*
 * Builds a text drawer over the widget's own text value, gives it system colours, and keeps the
 * graphics events connected for the widget's lifetime.
 */
#include "Orvex/GUI/LightWidgets/CTextLightWidget.h"

#include "Orvex/GUI/WindowHelpers.h"

namespace Orvex::GUI::LightWidgets
{

namespace
{

constexpr int kWindowTextColor = 0;
constexpr int kWindowColor = 3;

} // namespace

// The drawer is built from m_text, so m_text must stay declared before m_drawer.
CTextLightWidget::CTextLightWidget(bool transparentBackground, bool autoSize) : m_text(""), m_drawer(m_text, autoSize)
{
    m_drawer.SetTransparentBackground(transparentBackground);
    m_drawer.SetBackgroundColor(GetSystemRGBColor(kWindowColor));
    m_drawer.SetTextColor(GetSystemRGBColor(kWindowTextColor));
    ConnectGraphicsEvents();
}

CTextLightWidget::~CTextLightWidget()
{
    DisconnectGraphicsEvents();
}

} // namespace Orvex::GUI::LightWidgets
