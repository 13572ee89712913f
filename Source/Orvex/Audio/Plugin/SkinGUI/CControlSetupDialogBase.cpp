#include "Orvex/Audio/Plugin/SkinGUI/CControlSetupDialogBase.h"

#include "Orvex/Audio/Plugin/IMIDIEventSetting.h"
#include "Orvex/Audio/Plugin/SkinGUI/CMIDIEventLearner.h"
#include "Orvex/Audio/Plugin/SkinGUI/MIDICurveDisplayNames.h"
#include "Orvex/Audio/Plugin/SkinGUI/MIDISettingParam.h"
#include "Orvex/Audio/Plugin/CMIDICCSetting.h"
#include "Orvex/DataModel/Core/ICapture.h"
#include "Orvex/DataModel/GUIWidgets/CGUIParamTextControl.h"
#include "Orvex/DataModel/GUIWidgets/CGUISysParamCheckBox.h"
#include "Orvex/DataModel/GUIWidgets/CGUISysParamDropDownList.h"
#include "Orvex/DataModel/GUIWidgets/CGUISysParamTextEditBox.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"
#include "Orvex/Graphics/CColorDrawer.h"
#include "Orvex/Graphics/CFontDescription.h"
#include "Orvex/Graphics/CFontManager.h"
#include "Orvex/Graphics/CSharedFont.h"
#include "Orvex/Graphics/DefaultFont.h"
#include "Orvex/Graphics/GUI/CCursor.h"
#include "Orvex/Graphics/TextFunctions.h"
#include "Orvex/GUI/CLightWidgetLayoutCell.h"
#include "Orvex/GUI/CWidgetBase.h"
#include "Orvex/GUI/CWidgetLayoutCell.h"
#include "Orvex/GUI/LightWidgets/CGraphicsLightWidget.h"
#include "Orvex/GUI/LightWidgets/CTextLightWidget.h"
#include "Orvex/Layout/CGroupLayoutCell.h"
#include "Orvex/Layout/CLayoutOptions.h"
#include "Orvex/Layout/CTableLayoutCell.h"
#include "Platform/Raster/Brushes.h"

namespace Orvex::Audio::Plugin
{

namespace
{

using DataModel::Objects::CParamInfo;
using EventBoolParam = TMIDISettingParam<IMIDIEventSetting, bool>;
using EventIntParam = TMIDISettingParam<IMIDIEventSetting, int>;
using LearnParam = TMIDISettingParam<CMIDIEventLearner, bool>;

constexpr std::int32_t kAlignCenter = 1;
constexpr std::int32_t kAlignRight = 2;
constexpr int kBoldWeight = 700;
constexpr int kNumberBoxWidth = 30;
constexpr int kNumberBoxHeight = 20;
constexpr int kLearnWidth = 60;
constexpr int kLearnHeight = 25;
constexpr int kCurveListWidth = 72;
constexpr int kCurveListHeight = 22;
constexpr int kRangeTextWidth = 70;
constexpr int kRangeDragPixels = 100;
// The vertical-resize arrows.
constexpr int kCursorSizeNS = 7;

Core::CRGBColor WindowColor()
{
    const Platform::Raster::ColorRef color = Platform::Raster::GetSysColor(Platform::Raster::kColorWindow);
    return {Platform::Raster::RedOf(color), Platform::Raster::GreenOf(color), Platform::Raster::BlueOf(color)};
}

Graphics::CSharedFont MakeFont(bool bold)
{
    Graphics::CFontDescription description(Graphics::GetDefaultFontDescription());
    if (bold)
        description.SetWeight(kBoldWeight);
    return Graphics::CSharedFont(Graphics::CFontManager::GetInstance(), description);
}

Layout::CLayoutOptions Centred()
{
    Layout::CLayoutOptions options;
    options.SetHAlign(kAlignCenter);
    options.SetVAlign(kAlignCenter);
    return options;
}

} // namespace

CControlSetupDialogBase::CControlSetupDialogBase(Core::ICapture& capture)
    : CWidgetEventsTarget(&CWindow::GetEventsTarget()), m_model(nullptr, nullptr),
      m_content(new GUI::LightWidgets::CGraphicsLightWidget(new Graphics::CColorDrawer(WindowColor(), true), true),
                true),
      m_beginCommand(&capture, &Core::ICapture::BeginCapture), m_endCommand(&capture, &Core::ICapture::EndCapture),
      m_editStartedCommand(&m_editStarted, &Core::CEventProvider::Notify)
{
}

CControlSetupDialogBase::~CControlSetupDialogBase()
{
    DestroyNative();
    CleanUp();
    m_model.Clear();
}

bool CControlSetupDialogBase::Create(Platform::Windowing::WindowHandle owner)
{
    return CreateGenericWindow(owner, kClosable | kSystemMenu);
}

void CControlSetupDialogBase::AddParam(const char* id, DataModel::ICaptureParam* param)
{
    m_model.AddObject(id, param, nullptr, 1);
    m_params.emplace_back(id, param);
}

DataModel::ICaptureParam* CControlSetupDialogBase::FindParam(const char* id) const
{
    for (const auto& entry : m_params)
        if (entry.first == id)
            return entry.second;
    return nullptr;
}

void CControlSetupDialogBase::AddEventParams(IMIDIEventSetting& setting, int minimumChannel)
{
    Core::IEventProvider* changed = &setting.GetChangedEvent();
    auto* enabled =
        new EventBoolParam(&setting, &IMIDIEventSetting::IsMIDIEnabled, &IMIDIEventSetting::SetMIDIEnabled, changed);
    enabled->GetEditableInfo() = CParamInfo(DataModel::Objects::kParamBoolean, 0.0, 1.0, 0.0, "midiEnabled");
    AddParam("midiEnabled", enabled);
    auto* channel =
        new EventIntParam(&setting, &IMIDIEventSetting::GetChannel, &IMIDIEventSetting::SetChannel, changed);
    channel->GetEditableInfo() =
        CParamInfo(DataModel::Objects::kParamInteger, minimumChannel, 16.0, minimumChannel, "channel");
    AddParam("channel", channel);
    auto* number = new EventIntParam(&setting, &IMIDIEventSetting::GetNumber, &IMIDIEventSetting::SetNumber, changed);
    number->GetEditableInfo() = CParamInfo(DataModel::Objects::kParamInteger, 0.0, 127.0, 65.0, "number");
    AddParam("number", number);
}

void CControlSetupDialogBase::AddLearnParam()
{
    auto* learn = new LearnParam(m_learner.get(), &CMIDIEventLearner::IsEnabled, &CMIDIEventLearner::SetEnabled,
                                 &m_learner->GetEnabledChangedEvent());
    learn->GetEditableInfo() = CParamInfo(DataModel::Objects::kParamBoolean, 0.0, 1.0, 0.0, "learn");
    AddParam("learn", learn);
}

bool CControlSetupDialogBase::OnCreate(const GUI::IWindowCreateEvent& event)
{
    SetCloseOnEscape(true);
    CWidgetEventsTarget::OnCreate(event);
    SetTitle(MakeTitle().GetString());
    auto* root = dynamic_cast<GUI::CWidgetBase*>(GetContent());
    if (root == nullptr)
        return false;

    // The cells are temporary: the layout is computed once per window.
    GUI::CWidgetLayoutCell rootCell(root, 0, 0, 0, Layout::kLayoutVertical);
    rootCell.SetAutoWidth(true);
    rootCell.SetAutoHeight(true);
    m_content.Create(*root);
    auto* contentCell = new GUI::CWidgetLayoutCell(&m_content, 10, 10, 0, Layout::kLayoutVertical);
    contentCell->SetAutoWidth(true);
    contentCell->SetAutoHeight(true);
    rootCell.AddCell(contentCell, Layout::CLayoutOptions(), 1);
    auto* table = new Layout::CTableLayoutCell(0, 0, 0, 0, 10, 5);
    table->SetAutoWidth(true);
    table->SetAutoHeight(true);
    contentCell->AddCell(table, Layout::CLayoutOptions(), 1);
    BuildTable(*table);
    rootCell.SetLayoutEnabled(true, false);
    rootCell.Relayout();
    m_columnCount = table->GetColumnCount();
    return true;
}

void CControlSetupDialogBase::OnDestroy(const GUI::IEvent& event)
{
    CWidgetEventsTarget::OnDestroy(event);
    CleanUp();
}

void CControlSetupDialogBase::CleanUp()
{
    if (m_learner != nullptr)
        m_learner->SetEnabled(false);
    for (DataModel::ICaptureParam* param : m_hooked)
    {
        param->GetBeginCaptureEvent().DisconnectAll(&m_beginCommand);
        param->GetBeginCaptureEvent().DisconnectAll(&m_editStartedCommand);
        param->GetEndCaptureEvent().DisconnectAll(&m_endCommand);
    }
    m_hooked.clear();
    m_content.RemoveAllLightWidgets();
    m_controls.clear();
}

void CControlSetupDialogBase::JoinCapture(DataModel::ICaptureParam& param)
{
    m_hooked.push_back(&param);
    param.GetBeginCaptureEvent().Connect(m_beginCommand);
    param.GetEndCaptureEvent().Connect(m_endCommand);
    param.GetBeginCaptureEvent().Connect(m_editStartedCommand);
}

void CControlSetupDialogBase::AddHeader(Layout::CTableLayoutCell& table, const char* first, const char* second,
                                        bool secondBold)
{
    auto* cell = new Layout::CGroupLayoutCell(0, 0, 0, 0, 0, Layout::kLayoutVertical);
    cell->SetAutoWidth(true);
    cell->SetAutoHeight(true);
    const std::pair<const char*, bool> lines[] = {{first, true}, {second, secondBold}};
    for (const auto& [text, bold] : lines)
    {
        auto* label = new GUI::LightWidgets::CTextLightWidget(true, true);
        Graphics::CSharedFont font = MakeFont(bold);
        label->GetTextDrawer().SetFont(font);
        label->GetTextValue().SetValue(text);
        label->SetMouseSensitive(false);
        m_content.GetLightWidget()->AddChild(label, true, nullptr);
        cell->AddCell(new GUI::CLightWidgetLayoutCell(label, 0, 0, 0, Layout::kLayoutVertical), Layout::CLayoutOptions(),
                      1);
    }
    table.AddCell(cell, Layout::CLayoutOptions(), 1);
}

void CControlSetupDialogBase::AddEmpty(Layout::CTableLayoutCell& table)
{
    table.AddCell(new Layout::CGroupLayoutCell(0, 0, 0, 0, 0, Layout::kLayoutVertical), Layout::CLayoutOptions(), 1);
}

void CControlSetupDialogBase::AddEventHeaders(Layout::CTableLayoutCell& table, const char* channelHint)
{
    AddHeader(table, "Enable", "MIDI", true);
    AddHeader(table, "Channel", channelHint, false);
    AddHeader(table, "CC", "(0-127)", false);
}

void CControlSetupDialogBase::AddEventControls(Layout::CTableLayoutCell& table)
{
    AddCheckBox(table, "midiEnabled");
    AddNumberBox(table, "channel");
    AddNumberBox(table, "number");
    AddLearnButton(table);
}

void CControlSetupDialogBase::PlaceControl(Layout::CTableLayoutCell& table, std::unique_ptr<GUI::CWidget> control,
                                           DataModel::ICaptureParam& param, int width, int height)
{
    if (width > 0 && height > 0)
        control->SetSize(Core::C2DSize(width, height));
    control->Create(m_content);
    auto* cell = new GUI::CWidgetLayoutCell(control.get(), 0, 0, 0, Layout::kLayoutVertical);
    table.AddCell(cell, Centred(), 1);
    m_controls.push_back(std::move(control));
    JoinCapture(param);
}

void CControlSetupDialogBase::AddCheckBox(Layout::CTableLayoutCell& table, const char* id)
{
    DataModel::ICaptureParam* param = FindParam(id);
    if (param == nullptr)
        return;
    auto box = std::make_unique<DataModel::GUIWidgets::CGUISysParamCheckBox>(param);
    // The native default size of a box without text.
    box->SetSize(Core::C2DSize(13, 13));
    PlaceControl(table, std::move(box), *param, 0, 0);
}

void CControlSetupDialogBase::AddNumberBox(Layout::CTableLayoutCell& table, const char* id)
{
    DataModel::ICaptureParam* param = FindParam(id);
    if (param == nullptr)
        return;
    auto box = std::make_unique<DataModel::GUIWidgets::CGUISysParamTextEditBox>(param);
    box->GetTextControl().GetFormatter().SetTemplate("{value}");
    PlaceControl(table, std::move(box), *param, kNumberBoxWidth, kNumberBoxHeight);
}

void CControlSetupDialogBase::AddLearnButton(Layout::CTableLayoutCell& table)
{
    DataModel::ICaptureParam* param = FindParam("learn");
    if (param == nullptr)
        return;
    auto button = std::make_unique<DataModel::GUIWidgets::CGUISysParamCheckBox>(param);
    button->SetPushLike(true);
    DataModel::GUIWidgets::CGUISysParamCheckBox& created = *button;
    PlaceControl(table, std::move(button), *param, kLearnWidth, kLearnHeight);
    // The native control takes its label once it exists.
    created.SetText("Learn");
}

void CControlSetupDialogBase::AddCurveList(Layout::CTableLayoutCell& table, const char* id, bool reversed)
{
    DataModel::ICaptureParam* param = FindParam(id);
    if (param == nullptr)
        return;
    auto list = std::make_unique<DataModel::GUIWidgets::CGUISysParamDropDownList>(param, false);
    list->GetTextViewer().Connect(*param);
    DataModel::GUIWidgets::CGUISysParamDropDownList& created = *list;
    PlaceControl(table, std::move(list), *param, kCurveListWidth, kCurveListHeight);
    Graphics::CSharedFont font = MakeFont(false);
    created.SetFont(font);
    for (int item = 0; item < CMIDICCSetting::kCurveCount; ++item)
        created.AddString(GetMIDICurveDisplayName(reversed ? CMIDICCSetting::kCurveCount - 1 - item : item));
    created.InvalidateAll();
}

void CControlSetupDialogBase::AddRangeText(Layout::CTableLayoutCell& table, const char* id, int height)
{
    DataModel::ICaptureParam* param = FindParam(id);
    if (param == nullptr)
        return;
    auto* text = new DataModel::GUIWidgets::CGUIParamTextControl(param, nullptr, true, false);
    text->GetTextBinding().Connect(*param);
    const char* unit = param->GetInfo().GetUnit();
    text->GetTextBinding().GetFormatter().SetTemplate(unit != nullptr && unit[0] != '\0' ? "{text_value} {unit}"
                                                                                          : "{text_value}");
    text->GetTextBinding().GetFormatter().GetNumberConverter().SetValueSuffix(true);
    Graphics::CTextDrawer& drawer = text->GetTextDrawer();
    Graphics::CSharedFont font = MakeFont(false);
    drawer.SetFont(font);
    Graphics::CTextFormat format;
    format.flags = Graphics::CTextFormat::kSingleLine;
    format.horizontalAlignment = kAlignRight;
    format.verticalAlignment = kAlignCenter;
    drawer.SetTextFormat(format);
    drawer.SetSize(Core::C2DSize(kRangeTextWidth, height));
    drawer.SetAutoSizeWH(false, true);
    text->SetPixelRange(kRangeDragPixels);
    const std::unique_ptr<GUI::CCursor> cursor(GUI::CCursor::CreateSystemCursor(kCursorSizeNS));
    text->SetCursor(cursor.get());
    m_content.GetLightWidget()->AddChild(text, true, nullptr);
    table.AddCell(new GUI::CLightWidgetLayoutCell(text, 0, 0, 0, Layout::kLayoutVertical), Centred(), 1);
    JoinCapture(*param);
}

} // namespace Orvex::Audio::Plugin
