/*
 * Turns text attributes into fonts, drawer settings, text widgets and edit boxes. The text context
 * is pushed first, because the font and colour applied to a drawer or box are the handler's
 * current ones, not values read again from the element. HandleText then picks a fixed text or a
 * connected viewer, and both go through ApplyTextAttributes before they are sized and placed.
 * ApplyFontAttributes works the other way round: it changes a font description in place, starting
 * from the values that description already holds. Unknown keywords are ignored without a message
 * and leave the fallback in force.
 */
#include "Orvex/AppEngine/SkinUI/CSkinUIElementsHandler.h"

#include "Orvex/AppEngine/CSkinParser.h"
#include "Orvex/AppEngine/SkinUI/SkinAttributeVocabularies.h"
#include "Orvex/AppEngine/SkinUI/SkinUILimits.h"
#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/Core/IMessageLog.h"
#include "Orvex/DataModel/Controls/CStringViewer.h"
#include "Orvex/DataModel/GUIWidgets/CGUIStringViewer.h"
#include "Orvex/DataModel/GUIWidgets/TextSizing.h"
#include "Orvex/Graphics/CFontManager.h"
#include "Orvex/Graphics/CSharedFont.h"
#include "Orvex/Graphics/CTextDrawer.h"
#include "Orvex/GUI/LightWidgets/CTextLightWidget.h"
#include "Orvex/GUI/Widgets/CTextEditBoxBase.h"

#include "Platform/Raster/RasterHandles.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

namespace Orvex::AppEngine
{

using Attributes = Containers::IConstNamedAttributes;

namespace
{

// The decimal integer a text starts with (a sign counts), or false.
bool ReadLeadingInteger(const char* text, double& value)
{
    // Null, empty and non-numeric texts all count as "no number", which lets ApplyFontAttributes
    // move on from font_size to font_height. "12px" gives 12, "large" gives false and leaves value
    // alone.
    if (text == nullptr)
        return false;
    char* end = nullptr;
    // A count beyond the range saturates rather than wrapping; the caller
    // bounds the height anyway.
    const long long integer = std::strtoll(text, &end, 10);
    if (end == text)
        return false;
    value = static_cast<double>(integer);
    return true;
}

// The value paired with the keyword the attribute equals (case-sensitive),
// else the fallback.
int Keyword(const Attributes& attributes, const char* name, std::initializer_list<const char*> keywords,
            std::initializer_list<int> values, int fallback)
{
    const char* text = attributes.GetAttribute(name);
    if (text == nullptr)
        return fallback;
    // Walks in step with the keywords, so both lists need the same length and order; a shorter
    // list of values would be read past its end.
    auto value = values.begin();
    for (const char* keyword : keywords)
    {
        if (std::strcmp(text, keyword) == 0)
            return *value;
        ++value;
    }
    return fallback;
}

// The edit box holds its colours as ColorRef while attributes are read as CRGBColor, so readInto
// needs both conversions.
Platform::Raster::ColorRef ToColorRef(const Core::CRGBColor& color)
{
    return Platform::Raster::MakeColorRef(color.red, color.green, color.blue);
}

Core::CRGBColor ToRGBColor(Platform::Raster::ColorRef color)
{
    return {Platform::Raster::RedOf(color), Platform::Raster::GreenOf(color), Platform::Raster::BlueOf(color)};
}

} // namespace

// Gives a whole height from 0 to kMaxFontHeight: 12.5 becomes 13 and -3 becomes 0.
int CSkinUIElementsHandler::ToFontHeight(double height)
{
    // NaN passes through clamp unchanged, and converting it to int is undefined, so it is handled
    // first.
    if (std::isnan(height))
        return 0;
    return static_cast<int>(std::round(std::clamp(height, 0.0, double(SkinUILimits::kMaxFontHeight))));
}

// The font comes in with the inherited values and only what the element names is changed.
// rememberedMode is read as the mode of the inherited size and written back for the next call.
void CSkinUIElementsHandler::ApplyFontAttributes(Graphics::CFontDescription& font, int& rememberedMode,
                                                 const Attributes& attributes)
{
    if (const char* face = attributes.GetAttribute("font_face"))
        font.SetFace(face);
    // Any word other than "character", or none, keeps the remembered mode.
    const int mode = attributes.IsValueEqual("font_size_mode", "character") ? 1 : rememberedMode;

    const char* sizeText = attributes.GetAttribute("font_size");
    double n = 0;
    // font_size wins; font_height is tried only when font_size has no leading integer. With
    // neither usable, sizeText ends up null and the size stays.
    if (!ReadLeadingInteger(sizeText, n))
    {
        sizeText = attributes.GetAttribute("font_height");
        if (!ReadLeadingInteger(sizeText, n))
            sizeText = nullptr;
    }
    if (sizeText != nullptr)
    {
        // A sign anywhere makes the value relative, even with a percent sign. From a current size
        // of 20 at pixel scale 2, "+3" gives 6 + 20 = 26, "50%" gives 10 and "15" gives 30.
        const bool relative = std::strpbrk(sizeText, "+-") != nullptr;
        const bool percentage = !relative && std::strchr(sizeText, '%') != nullptr;
        const double current = font.GetSize();
        double height = 0;
        if (relative)
            height = std::max(0.0, std::round(n * GetPixelScale()) + current);
        else if (percentage)
            height = std::trunc(current * n / 100.0);
        else
            height = std::round(n * GetPixelScale());
        // Relative and percentage sizes start from a height measured in the old mode but are
        // stored under the new one, hence the warning when the two differ.
        if ((relative || percentage) && mode != rememberedMode && GetMessageLog() != nullptr)
        {
            const std::string element = m_parser != nullptr ? m_parser->GetCurrentElementName() : "";
            const std::string warning = element + " font_size=" + sizeText +
                                        ": mixing font size modes may result in unexpected font size";
            GetMessageLog()->LogMessage(Core::IMessageLog::kWarning, warning.c_str(), 0);
        }
        font.SetSize(ToFontHeight(height), mode);
    }
    // Kept even when no size was given, so a mode on its own still affects later sizes.
    rememberedMode = mode;

    // The font's present value is the fallback in these calls, so a missing or unknown word keeps
    // the inherited setting.
    font.SetWeight(Keyword(attributes, "font_weight", {"bold", "normal"}, {700, 400}, font.GetWeight()));
    font.SetUnderline(Keyword(attributes, "text_decoration", {"underline", "none"}, {1, 0}, font.IsUnderline()) != 0);
    font.SetItalic(Keyword(attributes, "font_style", {"italic", "normal"}, {1, 0}, font.IsItalic()) != 0);
    font.SetQuality(Keyword(attributes, "font_quality", {"cleartype", "anti_alias", "no_anti_alias", "default"},
                            {2, 1, 3, 0}, font.GetQuality()));
}

bool CSkinUIElementsHandler::ApplyTextAttributes(Graphics::CTextDrawer& drawer, const Attributes& attributes)
{
    // Automatic sizing is off because the size is set from outside; HandleText does so with
    // ApplyTextSizing after this call.
    drawer.SetAutoSize(false);
    Graphics::CSharedFont font(Graphics::CFontManager::GetInstance(), GetCurrentFont());
    drawer.SetFont(font);
    drawer.SetTextColor(GetCurrentTextColor());
    Core::CRGBColor background;
    // Without a readable background colour the text is drawn transparently.
    const bool opaque = SkinVocabulary::ReadColor(attributes, "background_color", background);
    if (opaque)
        drawer.SetBackgroundColor(background);
    drawer.SetTransparentBackground(!opaque);
    // -1 means "no valid word given" and leaves the drawer's own setting; the fit mode below works
    // the same way.
    const int transform =
        Keyword(attributes, "text_transform", {"lowercase", "uppercase"},
                {Graphics::CTextDrawer::kTransformLower, Graphics::CTextDrawer::kTransformUpper}, -1);
    if (transform != -1)
        drawer.SetTextTransform(transform);
    const int fit = Keyword(attributes, "fit_text", {"truncate", "ellipsis", "abbreviate"},
                            {Graphics::CTextDrawer::kFitTruncate, Graphics::CTextDrawer::kFitEllipsis,
                             Graphics::CTextDrawer::kFitAbbreviate},
                            -1);
    if (fit != -1)
        drawer.SetFitTextMode(fit);

    Graphics::CTextFormat format;
    format.flags = attributes.IsTrue("multiline") ? 0 : Graphics::CTextFormat::kSingleLine;
    if (attributes.IsTrue("word_break"))
        format.flags |= Graphics::CTextFormat::kWordBreak;
    // Both alignments default to the centre. HandleRuler relies on this being set here and
    // replaces it afterwards where the attribute is missing.
    format.horizontalAlignment =
        SkinVocabulary::ReadHAlign(attributes.GetAttribute("text_h_align"), SkinVocabulary::kAlignCenter);
    format.verticalAlignment =
        SkinVocabulary::ReadVAlign(attributes.GetAttribute("text_v_align"), SkinVocabulary::kAlignCenter);
    format.escapement = GetCurrentFontEscapement();
    drawer.SetTextFormat(format);
    return true;
}

bool CSkinUIElementsHandler::ApplyTextEditBoxAttributes(GUI::Widgets::CTextEditBoxBase& box, const Attributes& attributes)
{
    box.SetTextColor(ToColorRef(GetCurrentTextColor()));
    // "background_color" is the box's and, unless "background_edit_color"
    // says otherwise, also the colour behind the characters.
    const auto readInto = [&](const char* name, Platform::Raster::ColorRef current) {
        // The box's present colour is the fallback, so an absent attribute changes nothing.
        return ToColorRef(attributes.GetColorValue(name, ToRGBColor(current)));
    };
    box.SetBackgroundColor(readInto("background_color", box.GetBackgroundColor()));
    box.SetEditBackgroundColor(readInto("background_color", box.GetEditBackgroundColor()));
    // Has to follow the line above, whose result it reads back as its fallback; swapped,
    // background_color would win over the more specific attribute.
    box.SetEditBackgroundColor(readInto("background_edit_color", box.GetEditBackgroundColor()));
    box.SetShowEdges(!attributes.IsFalse("show_edges"));
    box.SetFont(Graphics::CSharedFont(Graphics::CFontManager::GetInstance(), GetCurrentFont()));
    box.SetChangeOnType(attributes.IsTrue("change_on_type"));
    // Both results are taken before they are combined, so a failure here does not keep the box
    // from being placed.
    const bool applied = ApplyOffscreenType(box, attributes, true);
    const Core::C2DSize size(attributes.GetIntValue("width", 100), attributes.GetIntValue("height", 20));
    const bool placed = PushNativeControl(&box, attributes, size, false, false, true, true, true);
    return applied && placed;
}

bool CSkinUIElementsHandler::HandleText(const Attributes& attributes)
{
    PushTextContext(attributes, false);
    const char* stringId = attributes.GetAttribute("string_id");
    GUI::CLightWidget* widget = nullptr;
    Graphics::CTextDrawer* drawer = nullptr;
    // An empty string_id is treated like a missing one and gives a fixed text from "value".
    if (stringId == nullptr || stringId[0] == '\0')
    {
        auto* text = new GUI::LightWidgets::CTextLightWidget(true, false);
        const char* value = attributes.GetAttribute("value");
        text->GetTextValue().SetValue(value != nullptr ? value : "");
        widget = text;
        drawer = &text->GetTextDrawer();
    }
    else
    {
        // The text comes from the connected string object here, so "value" is not read.
        auto* viewer = new DataModel::GUIWidgets::CGUIStringViewer(nullptr, true, false);
        ConnectByAttribute<DataModel::Controls::CStringViewer, DataModel::IConstCaptureString>(
            "string_id", viewer->GetViewer(), attributes);
        widget = viewer;
        drawer = &viewer->GetTextDrawer();
    }
    // Either branch has set widget and drawer, so the rest is shared. The font and format must be
    // in place before ApplyTextSizing works on the drawer.
    const bool applied = ApplyTextAttributes(*drawer, attributes);
    const int width = attributes.GetIntValue("width", -1);
    const int height = attributes.GetIntValue("height", -1);
    const Core::C2DSize natural = DataModel::GUIWidgets::ApplyTextSizing(*drawer, width, height, GetPixelScale());
    const bool placed =
        AddLightWidget(widget, attributes, false, natural, false, false, width != -1 || height != -1, 1);
    return applied && placed;
}

} // namespace Orvex::AppEngine
