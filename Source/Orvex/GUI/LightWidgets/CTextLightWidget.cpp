#include "Orvex/GUI/LightWidgets/CTextLightWidget.h"

#include "Orvex/Core/CRGBColor.h"
#include "Orvex/GUI/WindowHelpers.h"

#include <cstdint>

namespace Orvex::GUI::LightWidgets
{

namespace
{

// The window layer's colours are 0x00BBGGRR.
Core::CRGBColor SystemColor(int kind)
{
    const std::uint32_t value = GetSystemColor(kind);
    Core::CRGBColor color;
    color.red = static_cast<std::uint8_t>(value & 0xFF);
    color.green = static_cast<std::uint8_t>((value >> 8) & 0xFF);
    color.blue = static_cast<std::uint8_t>((value >> 16) & 0xFF);
    return color;
}

constexpr int kWindowTextColor = 0;
constexpr int kWindowColor = 3;

} // namespace

CTextLightWidget::CTextLightWidget(bool transparentBackground, bool autoSize) : m_text(""), m_drawer(m_text, autoSize)
{
    m_drawer.SetTransparentBackground(transparentBackground);
    m_drawer.SetBackgroundColor(SystemColor(kWindowColor));
    m_drawer.SetTextColor(SystemColor(kWindowTextColor));
    ConnectGraphicsEvents();
}

CTextLightWidget::~CTextLightWidget()
{
    DisconnectGraphicsEvents();
}

} // namespace Orvex::GUI::LightWidgets
