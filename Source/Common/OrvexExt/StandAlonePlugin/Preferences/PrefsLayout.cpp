/*
 * Builds preconfigured layout cells, cell options and text labels, each made anew on every call,
 * so that pages can put them together without repeating the setup.
 */
#include "Common/OrvexExt/StandAlonePlugin/Preferences/PrefsLayout.h"

#include "Orvex/Graphics/CFontManager.h"
#include "Orvex/Graphics/CSharedFont.h"
#include "Orvex/Graphics/CTextDrawer.h"
#include "Orvex/Graphics/DefaultFont.h"
#include "Orvex/GUI/LightWidgets/CTextLightWidget.h"
#include "Orvex/Layout/CGroupLayoutCell.h"

namespace OrvexExt::StandAlonePlugin::PrefsLayout
{

Orvex::Layout::CGroupLayoutCell* Group(int spacing, int layoutType)
{
    auto* cell = new Orvex::Layout::CGroupLayoutCell(0, 0, 0, 0, spacing, layoutType);
    cell->SetAutoWidth(true);
    cell->SetAutoHeight(true);
    return cell;
}

Orvex::Layout::CGroupLayoutCell* Space(int height)
{
    auto* cell = new Orvex::Layout::CGroupLayoutCell(0, height, 0, 0, 0, Orvex::Layout::kLayoutVertical);
    // The height is given as the minimum too, so the layout cannot squeeze the gap; the width of 0
    // takes no room in a column.
    cell->SetMinSize(Orvex::Core::C2DSize(0, height));
    return cell;
}

Orvex::Layout::CLayoutOptions LeftAligned()
{
    Orvex::Layout::CLayoutOptions options;
    options.SetHAlign(kAlignStart);
    options.SetVAlign(kAlignCenter);
    return options;
}

Orvex::Layout::CLayoutOptions Flex(float flex)
{
    Orvex::Layout::CLayoutOptions options;
    options.SetFlex(flex);
    return options;
}

void ApplyLabelLook(Orvex::Graphics::CTextDrawer& drawer)
{
    Orvex::Graphics::CSharedFont font(Orvex::Graphics::CFontManager::GetInstance(),
                                      Orvex::Graphics::GetDefaultFontDescription());
    drawer.SetFont(font);
    // The label's host window shows the page behind it under the text.
    drawer.SetTransparentBackground(true);
    Orvex::Graphics::CTextFormat format;
    format.flags = Orvex::Graphics::CTextFormat::kSingleLine;
    format.horizontalAlignment = kAlignStart;
    format.verticalAlignment = kAlignCenter;
    drawer.SetTextFormat(format);
}

Orvex::GUI::LightWidgets::CTextLightWidget* MakeLabel(const char* text, int width)
{
    auto* label = new Orvex::GUI::LightWidgets::CTextLightWidget(false, true);
    Orvex::Graphics::CTextDrawer& drawer = label->GetTextDrawer();
    // The look is applied before the size is read below, because the text's height depends on the
    // font.
    ApplyLabelLook(drawer);
    label->GetTextValue().SetValue(text);
    // A positive width fixes the width and leaves the height to the text: width 90 with text 14
    // high gives 90 by 14. Zero or less keeps both sizes following the text.
    if (width > 0)
    {
        drawer.SetAutoSizeWH(false, true);
        drawer.SetSize(Orvex::Core::C2DSize(width, drawer.GetSize().height));
    }
    // The label takes no mouse input of its own.
    label->SetMouseSensitive(false);
    return label;
}

} // namespace OrvexExt::StandAlonePlugin::PrefsLayout
