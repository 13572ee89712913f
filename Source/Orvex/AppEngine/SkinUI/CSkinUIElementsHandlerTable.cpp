/*
 * Builds table layouts and inline SVG drawings while a skin's elements are opened and closed. An
 * open table sits on top of m_tables, where rows find it through GetCurrentTable, and its closing
 * call takes it off again. A drawing is spread over two calls: the opening one starts a recording
 * in the parser and keeps the attributes in m_inlineSvgAttributes, the closing one replays the
 * recording into text and builds the widget from it. A false result reports a problem to the
 * caller, and later steps mostly still run so that pushed levels stay in balance.
 */
#include "Orvex/AppEngine/SkinUI/CSkinUIElementsHandler.h"

#include "Orvex/AppEngine/CSkinParser.h"
#include "Orvex/AppEngine/CSkinParserToXmlString.h"
#include "Orvex/AppEngine/IParsedTemplate.h"
#include "Orvex/AppEngine/IParsedTemplateInstance.h"
#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/Core/IMessageLog.h"
#include "Orvex/DataModel/AppEngine/ISkinModel.h"
#include "Orvex/DataModel/AppEngine/ISkinModelExposure.h"
#include "Orvex/DataModel/Objects/CStringInfo.h"
#include "Orvex/DataModelProxies/TCaptureValueWrapper.h"
#include "Orvex/Graphics/CSVGSourceGraphics.h"
#include "Orvex/GUI/LightWidgets/CGraphicsLightWidget.h"
#include "Orvex/Layout/CTableLayoutCell.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace Orvex::AppEngine
{

using Attributes = Containers::IConstNamedAttributes;

namespace
{

// The writer of a drawing's markup takes every element for its own, so its
// "unknown tag" notes say nothing: only its warnings and errors pass on.
class CProblemsOnlyLog : public Core::IMessageLog
{
public:
    explicit CProblemsOnlyLog(Core::IMessageLog* log) : m_log(log) {}
    void LogMessage(int type, const char* text, unsigned level) override
    {
        // The handler may have no message log, so a null target is accepted and everything is then
        // dropped.
        if (m_log != nullptr && type != kInformation)
            m_log->LogMessage(type, text, level);
    }

private:
    Core::IMessageLog* m_log;
};

} // namespace

// The innermost open table wins. With none open, the table in m_defaults is used, which may be
// null, so the result has to be tested.
Layout::CTableLayoutCell* CSkinUIElementsHandler::GetCurrentTable() const
{
    return m_tables.empty() ? m_defaults->table : m_tables.back();
}

bool CSkinUIElementsHandler::HandleTable(const Attributes& attributes)
{
    PushTextContext(attributes, false);
    const int margin = attributes.GetIntValue("margin", 0);
    const int spacing = attributes.GetIntValue("spacing", 0);
    // -1 stands for "not given", so an explicit 0 still overrides the shared value: spacing 4 with
    // h_spacing 0 gives 0 horizontally and 4 vertically.
    const int hSpacing = attributes.GetIntValue("h_spacing", -1);
    const int vSpacing = attributes.GetIntValue("v_spacing", -1);
    auto* table = new Layout::CTableLayoutCell(0, 0, attributes.GetIntValue("h_margin", margin),
                                               attributes.GetIntValue("v_margin", margin),
                                               hSpacing != -1 ? hSpacing : spacing, vSpacing != -1 ? vSpacing : spacing);
    // m_tables only records the nesting: EndTable removes the pointer without deleting the table.
    m_tables.push_back(table);
    const bool exposed = ApplyLayoutCellAttributes(*table, attributes);
    const int width = attributes.GetIntValue("width", -1);
    const int height = attributes.GetIntValue("height", -1);
    // A side left out is sized automatically: width 200 without a height turns on auto height only
    // and requests (200, -1).
    table->SetAutoWidth(width == -1);
    table->SetAutoHeight(height == -1);
    table->SetRequestedSize(Core::C2DSize(width, height));
    // The push stands left of the && so that it happens even when exposing failed; EndTable pops a
    // layout level regardless.
    return PushLayoutCell(table, attributes) && exposed;
}

bool CSkinUIElementsHandler::HandleTableRow(const Attributes& attributes)
{
    PushTextContext(attributes, false);
    Layout::CTableLayoutCell* table = GetCurrentTable();
    if (table == nullptr)
    {
        if (GetMessageLog() != nullptr)
            GetMessageLog()->LogMessage(Core::IMessageLog::kError, "Cannot TABLE_ROW element outside a TABLE element.",
                                        0);
        return false;
    }
    Layout::CTableLayoutCell::CRowOptions options;
    const char* height = attributes.GetAttribute("height");
    // An empty text has no last character to look at, so it must be ruled out before the percent
    // test.
    if (height != nullptr && height[0] != '\0')
    {
        char* end = nullptr;
        // "25%" is read up to the sign and gives a relative height of 0.25, while "40" gives a
        // fixed height of 40. Text without a leading number, such as "abc", leaves end at the
        // start and both options untouched.
        if (height[std::strlen(height) - 1] == '%')
        {
            const double percent = std::strtod(height, &end);
            if (end != height)
                options.relativeHeight = static_cast<float>(percent * 0.01);
        }
        else
        {
            const long fixed = std::strtol(height, &end, 10);
            if (end != height)
                options.height = static_cast<std::int32_t>(fixed);
        }
    }
    options.flex = attributes.GetFloatValue("flex", 0.0F);
    table->AddRow(options);
    // A row of an enclosing build's table is released with this skin.
    if (table == m_defaults->table)
    {
        if (Layout::ITableLayoutRow* row = table->GetInsertAfterRow())
            GetSkinUI().AddTableRow(row);
    }
    return true;
}

bool CSkinUIElementsHandler::EndTable()
{
    // Popping an empty container is undefined, so a close without an open table has to be caught.
    if (!m_tables.empty())
        m_tables.pop_back();
    PopLayoutLevel();
    return true;
}

bool CSkinUIElementsHandler::EndTableRow()
{
    // The row stays the table's current row until the next one.
    PopTextStyle();
    return true;
}

bool CSkinUIElementsHandler::HandleSvg(const Attributes& attributes)
{
    // From here the parser records the drawing's content until EndInlineSVG takes it.
    if (m_parser != nullptr)
        m_parser->StartRecording(nullptr);
    // The closing call receives no attributes, so they are copied here; clearing first keeps those
    // of an earlier drawing out.
    m_inlineSvgAttributes.Clear();
    attributes.CopyValuesWithPrefix(m_inlineSvgAttributes, nullptr);
    return true;
}

bool CSkinUIElementsHandler::EndInlineSVG()
{
    const std::unique_ptr<IParsedTemplate> recorded(m_parser != nullptr ? m_parser->TakeRecordedContent(nullptr)
                                                                        : nullptr);
    // The markup of the drawing, as the parser saw it after its directives.
    CProblemsOnlyLog writerLog(GetMessageLog());
    CSkinParserToXmlString writer(&writerLog);
    if (recorded != nullptr)
    {
        // Replaying the recording with the writer as its target turns it back into text. If there
        // is no recording or no instance, the text stays empty and the call ends with false below.
        const std::unique_ptr<IParsedTemplateInstance> instance(
            recorded->Instantiate(Containers::CNamedAttributes(), &writer));
        if (instance != nullptr)
            instance->Run();
    }
    // Moved to a local copy and cleared before the first return, so no path leaves old attributes
    // in the member.
    Containers::CNamedAttributes attributes;
    m_inlineSvgAttributes.CopyValuesWithPrefix(attributes, nullptr);
    m_inlineSvgAttributes.Clear();
    // Without content there is nothing to draw.
    if (writer.GetText()[0] == '\0')
        return false;

    Containers::CNamedAttributes documentAttributes;
    attributes.CopyValuesWithPrefix(documentAttributes, nullptr);
    // The drawing's document does not get the element's size, which is applied through SetSize in
    // scaled pixels instead. The other copy keeps both values for the layout.
    documentAttributes.RemoveAttribute("width");
    documentAttributes.RemoveAttribute("height");

    // Placed after the return for empty content, which therefore pushes nothing, and before the
    // current text colour is read.
    PushTextContext(attributes, false);
    const double pixelScale = GetPixelScale();
    auto* graphics = new Graphics::CSVGSourceGraphics();
    graphics->SetSource(writer.GetText(), &documentAttributes);
    graphics->SetScale(pixelScale);
    graphics->SetColor(GetCurrentTextColor());
    const int margin = attributes.GetIntValue("margin", 0);
    graphics->SetHMargin(attributes.GetIntValue("h_margin", margin) * pixelScale);
    graphics->SetVMargin(attributes.GetIntValue("v_margin", margin) * pixelScale);
    const int width = attributes.GetIntValue("width", -1);
    const int height = attributes.GetIntValue("height", -1);
    // The drawing's own size takes a parse of its own: only when the markup
    // leaves a side to it. Otherwise the one parse is at the given size.
    if (width == -1 || height == -1)
        graphics->UpdateSize();
    else
        graphics->SetSize(Core::C2DSize(ToPixels(width, pixelScale), ToPixels(height, pixelScale)));
    auto* widget = new GUI::LightWidgets::CGraphicsLightWidget(graphics, true);

    const Core::C2DSize drawn = graphics->GetSize();
    // The layout wants markup units: a given side is used as it stands, a missing one is converted
    // back from the drawn pixels.
    const Core::C2DSize natural(width != -1 ? width : ToMarkup(drawn.width, pixelScale),
                                height != -1 ? height : ToMarkup(drawn.height, pixelScale));
    const bool placed = AddLightWidget(widget, attributes, false, natural, false, false, true, 1);
    if (width != -1 && height != -1)
        graphics->SetSize(Core::C2DSize(ToPixels(width, pixelScale), ToPixels(height, pixelScale)));
    // The element is built entirely in its closing call, so no later call would close these
    // levels.
    PopWidgetLevel();
    PopLayoutLevel();
    return ExposeInnerSVG(*graphics, attributes.GetAttribute("id")) && placed;
}

// An id of "logo" gives the object "logo.innerSVG". Having no id, or a name the filter does not
// expose, counts as success; without a filter the object is added.
bool CSkinUIElementsHandler::ExposeInnerSVG(Graphics::CSVGSourceGraphics& graphics, const char* id)
{
    if (id == nullptr || id[0] == '\0')
        return true;
    const std::string name = std::string(id) + ".innerSVG";
    ISkinModelExposure* exposure = GetModelFactory().GetObjectFilter();
    if (exposure != nullptr && !exposure->IsExposed(name.c_str()))
        return true;
    // Reads the drawing's markup; a write replaces it and redraws.
    using Wrapper = DataModel::TCaptureValueWrapper<Graphics::CSVGSourceGraphics, DataModel::Objects::IConstStringInfo,
                                                    DataModel::Objects::CStringInfo, const char*, const char*>;
    // The wrapper works on graphics through a pointer, so the drawing has to outlive any use of
    // the object.
    auto* wrapper =
        new Wrapper(&graphics, &Graphics::CSVGSourceGraphics::GetContent, &Graphics::CSVGSourceGraphics::SetContent);
    return GetModelInUse().AddObject(name.c_str(), static_cast<DataModel::ICaptureString*>(wrapper), exposure, 1);
}

} // namespace Orvex::AppEngine
