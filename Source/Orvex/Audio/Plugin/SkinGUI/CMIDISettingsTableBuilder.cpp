/*
 * Builds settings tables out of pairs: a widget that shows something and a layout cell that
 * positions it. LayOutTable creates the content, passes an empty table to the fill callback, and
 * computes sizes and positions once the callback has added its cells. Labels and range texts
 * become children of the content's light widget. Native controls go through PlaceControl instead,
 * which creates them inside the content and moves them into the caller's list, so the content has
 * to be created before a control is added.
 */
#include "Orvex/Audio/Plugin/SkinGUI/CMIDISettingsTableBuilder.h"

#include "Orvex/Audio/Plugin/CMIDICCSetting.h"
#include "Orvex/Audio/Plugin/SkinGUI/MIDICurveDisplayNames.h"
#include "Orvex/DataModel/GUIWidgets/CGUIParamTextControl.h"
#include "Orvex/DataModel/GUIWidgets/CGUISysParamCheckBox.h"
#include "Orvex/DataModel/GUIWidgets/CGUISysParamDropDownList.h"
#include "Orvex/DataModel/GUIWidgets/CGUISysParamTextEditBox.h"
#include "Orvex/Graphics/CColorDrawer.h"
#include "Orvex/Graphics/CFontDescription.h"
#include "Orvex/Graphics/CFontManager.h"
#include "Orvex/Graphics/CSharedFont.h"
#include "Orvex/Graphics/DefaultFont.h"
#include "Orvex/Graphics/GUI/CCursor.h"
#include "Orvex/Graphics/TextFunctions.h"
#include "Orvex/GUI/CLightWidgetAdapter.h"
#include "Orvex/GUI/CWidgetBase.h"
#include "Orvex/GUI/CLightWidgetLayoutCell.h"
#include "Orvex/GUI/CWidgetLayoutCell.h"
#include "Orvex/GUI/LightWidgets/CGraphicsLightWidget.h"
#include "Orvex/GUI/LightWidgets/CTextLightWidget.h"
#include "Orvex/Layout/CGroupLayoutCell.h"
#include "Orvex/Layout/CLayoutOptions.h"
#include "Orvex/Layout/CTableLayoutCell.h"
#include "Orvex/Layout/IGroupLayoutCell.h"
#include "Platform/Raster/Brushes.h"

namespace Orvex::Audio::Plugin
{

namespace
{

// These values serve the layout options and the text format alike, and both directions: used
// vertically, 1 means the middle.
constexpr std::int32_t kAlignLeft = 0;
constexpr std::int32_t kAlignCenter = 1;
constexpr std::int32_t kAlignRight = 2;
constexpr int kBoldWeight = 700;
constexpr int kNumberBoxWidth = 30;
constexpr int kNumberBoxHeight = 20;
constexpr int kLearnWidth = 60;
constexpr int kLearnHeight = 25;
constexpr int kCurveListWidth = 72;
constexpr int kCurveListHeight = 22;
// Twice the length of the longest name, "Fast 5".
constexpr int kCurveListTextBytes = 12;
constexpr int kRangeTextWidth = 70;
constexpr int kRangeDragPixels = 100;
// The vertical-resize arrows.
constexpr int kCursorSizeNS = 7;
// The native default size of a check box without text.
constexpr int kCheckBoxSize = 13;

// Starts from the default description and changes only what is asked for, so with both flags false
// the result is the plain default font.
Graphics::CSharedFont MakeFont(bool bold, bool italic)
{
    Graphics::CFontDescription description(Graphics::GetDefaultFontDescription());
    if (bold)
        description.SetWeight(kBoldWeight);
    if (italic)
        description.SetItalic(true);
    return Graphics::CSharedFont(Graphics::CFontManager::GetInstance(), description);
}

Layout::CLayoutOptions Centred()
{
    Layout::CLayoutOptions options;
    options.SetHAlign(kAlignCenter);
    options.SetVAlign(kAlignCenter);
    return options;
}

// The content's light widget owns the label from AddChild on. The pointer returned is only for
// building the layout cell and must not be deleted by the caller.
GUI::LightWidgets::CTextLightWidget* MakeLabel(GUI::CLightWidgetAdapter& content, const char* text, bool bold,
                                               bool italic)
{
    auto* label = new GUI::LightWidgets::CTextLightWidget(true, true);
    Graphics::CSharedFont font = MakeFont(bold, italic);
    label->GetTextDrawer().SetFont(font);
    label->GetTextValue().SetValue(text);
    label->SetMouseSensitive(false);
    content.GetLightWidget()->AddChild(label, true, nullptr);
    return label;
}

} // namespace

GUI::ILightWidget* CMIDISettingsTableBuilder::MakeContentRoot()
{
    // The system colour is sampled at this call; nothing here follows a later change of it.
    const Platform::Raster::ColorRef color = Platform::Raster::GetSysColor(Platform::Raster::kColorWindow);
    const Core::CRGBColor window{Platform::Raster::RedOf(color), Platform::Raster::GreenOf(color),
                                 Platform::Raster::BlueOf(color)};
    return new GUI::LightWidgets::CGraphicsLightWidget(new Graphics::CColorDrawer(window, true), true);
}

Layout::CLayoutOptions CMIDISettingsTableBuilder::LeftAligned()
{
    Layout::CLayoutOptions options;
    options.SetHAlign(kAlignLeft);
    options.SetVAlign(kAlignCenter);
    return options;
}

// Three nested cells mirror the window: the root, the content inside it, and the table inside the
// content. The tree lives only as long as the local root cell, so the callback must not keep the
// table reference, and the column count is read before the function returns.
std::int32_t CMIDISettingsTableBuilder::LayOutTable(GUI::CWidgetBase& root, GUI::CLightWidgetAdapter& content,
                                                    const std::function<void(Layout::CTableLayoutCell& table)>& fill)
{
    // The cells are temporary: the layout is computed once per window.
    GUI::CWidgetLayoutCell rootCell(&root, 0, 0, 0, Layout::kLayoutVertical);
    rootCell.SetAutoWidth(true);
    rootCell.SetAutoHeight(true);
    // Has to come before the callback runs, because PlaceControl creates native controls with the
    // content as their parent.
    content.Create(root);
    auto* contentCell = new GUI::CWidgetLayoutCell(&content, 10, 10, 0, Layout::kLayoutVertical);
    contentCell->SetAutoWidth(true);
    contentCell->SetAutoHeight(true);
    rootCell.AddCell(contentCell, Layout::CLayoutOptions(), 1);
    auto* table = new Layout::CTableLayoutCell(0, 0, 0, 0, 10, 5);
    table->SetAutoWidth(true);
    table->SetAutoHeight(true);
    contentCell->AddCell(table, Layout::CLayoutOptions(), 1);
    fill(*table);
    // Layout waits until the callback has added its cells. The automatic width and height set on
    // each level then carry the finished table's size outwards, through the content to the root.
    rootCell.SetLayoutEnabled(true, false);
    rootCell.Relayout();
    return table->GetColumnCount();
}

// The hidden flag is applied in PlaceControl and so reaches native controls only; labels and range
// texts ignore it.
CMIDISettingsTableBuilder::CMIDISettingsTableBuilder(GUI::CLightWidgetAdapter& content,
                                                     std::vector<std::unique_ptr<GUI::CWidget>>& controls,
                                                     bool hidden)
    : m_content(content), m_controls(controls), m_hidden(hidden)
{
}

void CMIDISettingsTableBuilder::AddHeader(Layout::IGroupLayoutCell& table, const char* first, const char* second,
                                          bool secondBold)
{
    // Both lines share one vertical group, so a header takes a single table cell and therefore one
    // column, however many lines it shows.
    auto* cell = new Layout::CGroupLayoutCell(0, 0, 0, 0, 0, Layout::kLayoutVertical);
    cell->SetAutoWidth(true);
    cell->SetAutoHeight(true);
    const std::pair<const char*, bool> lines[] = {{first, true}, {second, secondBold}};
    for (const auto& [text, bold] : lines)
        cell->AddCell(new GUI::CLightWidgetLayoutCell(MakeLabel(m_content, text, bold, false), 0, 0, 0,
                                                      Layout::kLayoutVertical),
                      Layout::CLayoutOptions(), 1);
    table.AddCell(cell, Layout::CLayoutOptions(), 1);
}

void CMIDISettingsTableBuilder::AddLabel(Layout::IGroupLayoutCell& table, const char* text, bool bold, bool italic,
                                         const Layout::CLayoutOptions& options)
{
    table.AddCell(
        new GUI::CLightWidgetLayoutCell(MakeLabel(m_content, text, bold, italic), 0, 0, 0, Layout::kLayoutVertical),
        options, 1);
}

// Uses up one column without making a widget. Leaving the cell out instead would move the cells
// that follow it in the row one column to the left, away from their headers.
void CMIDISettingsTableBuilder::AddEmpty(Layout::IGroupLayoutCell& table)
{
    table.AddCell(new Layout::CGroupLayoutCell(0, 0, 0, 0, 0, Layout::kLayoutVertical), Layout::CLayoutOptions(), 1);
}

// The common path of the native controls. The layout cell gets a plain pointer while the list
// takes ownership, so the list must keep the control for as long as the cells are in use.
void CMIDISettingsTableBuilder::PlaceControl(Layout::IGroupLayoutCell& table, std::unique_ptr<GUI::CWidget> control,
                                             int width, int height)
{
    control->SetSize(Core::C2DSize(width, height));
    // Size and visibility are settled before the window is created, so a control meant to be
    // hidden does not appear for a moment first.
    if (m_hidden)
        control->Show(false);
    control->Create(m_content);
    table.AddCell(new GUI::CWidgetLayoutCell(control.get(), 0, 0, 0, Layout::kLayoutVertical), Centred(), 1);
    // Moving the unique_ptr leaves the widget itself in place. The pointer in the layout cell and
    // the references the Add methods return therefore stay valid, even when the list grows, until
    // the caller removes the control from the list.
    m_controls.push_back(std::move(control));
}

DataModel::GUIWidgets::CGUISysParamCheckBox& CMIDISettingsTableBuilder::AddCheckBox(Layout::IGroupLayoutCell& table,
                                                                                    DataModel::ICaptureParam& param)
{
    auto box = std::make_unique<DataModel::GUIWidgets::CGUISysParamCheckBox>(&param);
    // Taken before the move below, after which the local pointer is null. The other methods that
    // add native controls do the same.
    DataModel::GUIWidgets::CGUISysParamCheckBox& created = *box;
    PlaceControl(table, std::move(box), kCheckBoxSize, kCheckBoxSize);
    return created;
}

DataModel::GUIWidgets::CGUISysParamTextEditBox&
CMIDISettingsTableBuilder::AddNumberBox(Layout::IGroupLayoutCell& table, DataModel::ICaptureParam& param)
{
    auto box = std::make_unique<DataModel::GUIWidgets::CGUISysParamTextEditBox>(&param);
    box->GetTextControl().GetFormatter().SetTemplate("{value}");
    DataModel::GUIWidgets::CGUISysParamTextEditBox& created = *box;
    PlaceControl(table, std::move(box), kNumberBoxWidth, kNumberBoxHeight);
    return created;
}

DataModel::GUIWidgets::CGUISysParamCheckBox&
CMIDISettingsTableBuilder::AddLearnButton(Layout::IGroupLayoutCell& table, DataModel::ICaptureParam& param)
{
    auto button = std::make_unique<DataModel::GUIWidgets::CGUISysParamCheckBox>(&param);
    // Chosen before PlaceControl creates the window, unlike the label, which has to wait until
    // after it.
    button->SetPushLike(true);
    DataModel::GUIWidgets::CGUISysParamCheckBox& created = *button;
    PlaceControl(table, std::move(button), kLearnWidth, kLearnHeight);
    // The native control takes its label once it exists.
    created.SetText("Learn");
    return created;
}

DataModel::GUIWidgets::CGUISysParamDropDownList&
CMIDISettingsTableBuilder::AddCurveList(Layout::IGroupLayoutCell& table, DataModel::ICaptureParam& param,
                                        bool reversed, bool reserve)
{
    auto list = std::make_unique<DataModel::GUIWidgets::CGUISysParamDropDownList>(&param, false);
    list->GetTextViewer().Connect(param);
    DataModel::GUIWidgets::CGUISysParamDropDownList& created = *list;
    // The window is created before the font, the storage and the items are set, so all of these go
    // to an existing list. The order matters when adding further set-up here.
    PlaceControl(table, std::move(list), kCurveListWidth, kCurveListHeight);
    Graphics::CSharedFont font = MakeFont(false, false);
    created.SetFont(font);
    if (reserve)
        created.InitStorage(CMIDICCSetting::kCurveCount, kCurveListTextBytes);
    // Reversing changes only which name stands at an index. With 13 curves, reversed item 0 shows
    // the name of code 12 and item 4 that of code 8, while item 6 keeps its own name.
    for (int item = 0; item < CMIDICCSetting::kCurveCount; ++item)
        created.AddString(GetMIDICurveDisplayName(reversed ? CMIDICCSetting::kCurveCount - 1 - item : item));
    created.InvalidateAll();
    return created;
}

// This is a light widget, not a native control, so it bypasses PlaceControl: it is not added to
// the control list, and the content's light widget owns it. The reference returned is valid only
// while that parent keeps it.
DataModel::GUIWidgets::CGUIParamTextControl&
CMIDISettingsTableBuilder::AddRangeText(Layout::IGroupLayoutCell& table, DataModel::ICaptureParam& param, int height)
{
    auto* text = new DataModel::GUIWidgets::CGUIParamTextControl(&param, nullptr, true, false);
    text->GetTextBinding().Connect(param);
    const char* unit = param.GetInfo().GetUnit();
    // A null and an empty unit both count as no unit, which avoids a trailing space. A text "20"
    // with the unit "ms" reads "20 ms"; without a unit it reads "20".
    text->GetTextBinding().GetFormatter().SetTemplate(unit != nullptr && unit[0] != '\0' ? "{text_value} {unit}"
                                                                                         : "{text_value}");
    text->GetTextBinding().GetFormatter().GetNumberConverter().SetValueSuffix(true);
    Graphics::CTextDrawer& drawer = text->GetTextDrawer();
    Graphics::CSharedFont font = MakeFont(false, false);
    drawer.SetFont(font);
    Graphics::CTextFormat format;
    format.flags = Graphics::CTextFormat::kSingleLine;
    format.horizontalAlignment = kAlignRight;
    format.verticalAlignment = kAlignCenter;
    drawer.SetTextFormat(format);
    drawer.SetSize(Core::C2DSize(kRangeTextWidth, height));
    // Only the height adapts to the text, so the height passed in is just a starting value. The
    // fixed width keeps right-aligned values lined up down the column and stops a longer value
    // from widening it.
    drawer.SetAutoSizeWH(false, true);
    text->SetPixelRange(kRangeDragPixels);
    const std::unique_ptr<GUI::CCursor> cursor(GUI::CCursor::CreateSystemCursor(kCursorSizeNS));
    text->SetCursor(cursor.get());
    m_content.GetLightWidget()->AddChild(text, true, nullptr);
    table.AddCell(new GUI::CLightWidgetLayoutCell(text, 0, 0, 0, Layout::kLayoutVertical), Centred(), 1);
    return *text;
}

} // namespace Orvex::Audio::Plugin
