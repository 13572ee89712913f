/*
 * Lets the user choose which MIDI devices the engine uses, through a mode list and one check box
 * per device. The same class serves inputs and outputs: m_output selects the engine calls and the
 * device list. OnCreate builds the controls from the engine's current state, and from then on each
 * change goes straight to the engine through the two commands. Check boxes, their commands and the
 * engine's device settings share one index, the device's position in the MIDI system's list.
 * ReleaseLayout takes the controls apart again and runs both when the window is destroyed and in
 * the destructor.
 */
#include "Common/OrvexExt/StandAlonePlugin/Preferences/CMIDIDevicesSelectPane.h"

#include "Common/OrvexExt/StandAlonePlugin/Engine/CAudioMIDIEngine.h"
#include "Common/OrvexExt/StandAlonePlugin/Preferences/PrefsLayout.h"
#include "Orvex/Audio/MIDIIO/IMIDIDevice.h"
#include "Orvex/Audio/MIDIIO/IMIDISystem.h"
#include "Orvex/Audio/MIDIIO/MIDISystemInstance.h"
#include "Orvex/Graphics/CColorDrawer.h"
#include "Orvex/Graphics/CTextDrawer.h"
#include "Orvex/GUI/CLightWidgetLayoutCell.h"
#include "Orvex/GUI/CWidgetLayoutCell.h"
#include "Orvex/GUI/LightWidgets/CGraphicsLightWidget.h"
#include "Orvex/GUI/LightWidgets/CTextLightWidget.h"
#include "Orvex/GUI/WindowHelpers.h"
#include "Orvex/Layout/CGroupLayoutCell.h"

namespace OrvexExt::StandAlonePlugin
{

namespace
{

namespace Layout = Orvex::Layout;

constexpr int kCheckBoxSize = 13;
// The order must match the engine's mode values, because the list index is used as the mode in
// both directions: OnCreate selects item GetMode(), and OnModeSelected hands the selected index
// back.
constexpr const char* kModeNames[] = {"None", "All", "Selection..."};

Orvex::GUI::ILightWidget* MakeContentRoot()
{
    return new Orvex::GUI::LightWidgets::CGraphicsLightWidget(
        new Orvex::Graphics::CColorDrawer(Orvex::GUI::GetSystemRGBColor(PrefsLayout::kWindowColorKind), true), true);
}

} // namespace

// The scrollable pane's own events target is passed to the base class, whose OnCreate and
// OnDestroy this class calls before doing its own work.
CMIDIDevicesSelectPane::CMIDIDevicesSelectPane(CAudioMIDIEngine& engine, bool output)
    : CWidgetEventsTarget(&CScrollablePane::GetEventsTarget()), m_engine(engine), m_output(output),
      m_content(MakeContentRoot(), true), m_modeCommand(this, &CMIDIDevicesSelectPane::OnModeSelected),
      m_deviceCommand(this, &CMIDIDevicesSelectPane::OnDeviceChecked)
{
}

// The content is detached and the window destroyed while the members they use still exist.
// ReleaseLayout may already have run through OnDestroy; a second run finds a null root and empty
// vectors, so it does no harm.
CMIDIDevicesSelectPane::~CMIDIDevicesSelectPane()
{
    SetContent(nullptr, 0);
    DestroyNative();
    ReleaseLayout();
}

std::int32_t CMIDIDevicesSelectPane::GetMode() const
{
    return m_output ? m_engine.GetMIDIOutputsMode() : m_engine.GetMIDIInputsMode();
}

bool CMIDIDevicesSelectPane::IsDeviceEnabled(std::int32_t index) const
{
    return m_output ? m_engine.IsMIDIOutputEnabled(index) : m_engine.IsMIDIInputEnabled(index);
}

const char* CMIDIDevicesSelectPane::GetCaption() const
{
    return m_output ? "Active MIDI output devices:" : "Active MIDI input devices:";
}

// Creates the content first, since the labels, the mode list and the check boxes are all created
// inside it. The device list is read once here, so a device that appears later gets no row until
// the window is created again.
bool CMIDIDevicesSelectPane::OnCreate(const Orvex::GUI::IWindowCreateEvent& event)
{
    CWidgetEventsTarget::OnCreate(event);
    m_content.Create(*this);
    SetContent(&m_content, 0);

    m_root = std::make_unique<Orvex::GUI::CWidgetLayoutCell>(this, 0, 0, 0, Layout::kLayoutStack);
    // The page's place is its owner's layout; the root only fills it.
    m_root->SetMoveWidget(false);
    // This cell works on m_content, whereas the root works on the pane itself. Its height follows
    // the rows, and its width is 0.9 of what the root offers, for example 360 out of 400.
    auto* column = new Orvex::GUI::CWidgetLayoutCell(&m_content, 10, 5, 0, Layout::kLayoutVertical);
    column->SetAutoHeight(true);
    Layout::CLayoutOptions columnOptions;
    columnOptions.SetHAlign(PrefsLayout::kAlignCenter);
    columnOptions.SetVAlign(PrefsLayout::kAlignStart);
    columnOptions.SetRelativeWidth(0.9F);
    m_root->AddCell(column, columnOptions, 1);

    // A flex above 0 lets the label share the row's spare width; 0 keeps it left-aligned at its
    // own size. The caption uses 0, the device names use 1 with an ellipsis.
    const auto addLabel = [this](Layout::IGroupLayoutCell& group, const char* text, bool ellipsis, float flex) {
        Orvex::GUI::LightWidgets::CTextLightWidget* label = PrefsLayout::MakeLabel(text, -1);
        if (ellipsis)
        {
            label->GetTextDrawer().SetFitTextMode(Orvex::Graphics::CTextDrawer::kFitEllipsis);
            // Sized from its text once; the layout may narrow it later.
            label->GetTextDrawer().SetAutoSize(false);
        }
        m_content.GetLightWidget()->AddChild(label, true, nullptr);
        group.AddCell(new Orvex::GUI::CLightWidgetLayoutCell(label, 0, 0, 0, Layout::kLayoutVertical),
                      flex > 0.0F ? PrefsLayout::Flex(flex) : PrefsLayout::LeftAligned(), 1);
    };

    auto* header = new Layout::CGroupLayoutCell(0, 0, 0, 5, 10, Layout::kLayoutHorizontal);
    header->SetAutoWidth(true);
    header->SetAutoHeight(true);
    column->AddCell(header, PrefsLayout::LeftAligned(), 1);
    addLabel(*header, GetCaption(), false, 0.0F);
    m_modeList.SetSize(Orvex::Core::C2DSize(kModeListWidth, PrefsLayout::kControlHeight));
    m_modeList.Create(m_content);
    for (const char* name : kModeNames)
        m_modeList.AddString(name);
    m_modeList.SetSelectedIndex(GetMode());
    // Connected only after the engine's mode has been selected, so that filling the list cannot
    // trigger OnModeSelected and send the mode back.
    m_modeList.GetSelectionChangedEvent().Connect(m_modeCommand);
    header->AddCell(new Orvex::GUI::CWidgetLayoutCell(&m_modeList, 0, 0, 0, Layout::kLayoutVertical),
                    PrefsLayout::LeftAligned(), 1);

    Layout::CGroupLayoutCell* devices = PrefsLayout::Group(0, Layout::kLayoutVertical);
    Layout::CLayoutOptions devicesOptions = PrefsLayout::LeftAligned();
    devicesOptions.SetRelativeWidth(1.0F);
    column->AddCell(devices, devicesOptions, 1);
    m_deviceListCell = devices;
    // Sets the starting visibility of the device rows; OnModeSelected applies the same test on
    // later changes.
    devices->SetDisplay(m_modeList.GetSelectedIndex() == CAudioMIDIEngine::kMIDIList);

    const Orvex::Audio::MIDIIO::IMIDISystem& system = Orvex::Audio::MIDIIO::MIDISystemInstance();
    const auto& list = m_output ? system.GetOutputDevices() : system.GetInputDevices();
    const std::int32_t count = list.GetCount();
    // Slot i of both vectors belongs to device i. ReleaseLayout needs this pairing to disconnect
    // each box from its own command.
    m_checkBoxes.resize(static_cast<std::size_t>(count));
    m_checkBoxCommands.resize(static_cast<std::size_t>(count));
    Layout::CLayoutOptions rowOptions = PrefsLayout::LeftAligned();
    rowOptions.SetRelativeWidth(1.0F);
    for (std::int32_t i = 0; i < count; ++i)
    {
        Layout::CGroupLayoutCell* row = PrefsLayout::Group(10, Layout::kLayoutHorizontal);
        devices->AddCell(row, rowOptions, 1);
        auto box = std::make_unique<CDeviceCheckBox>();
        box->SetSize(Orvex::Core::C2DSize(kCheckBoxSize, kCheckBoxSize));
        box->Create(m_content);
        box->SetChecked(IsDeviceEnabled(i));
        // The wrapper carries the device index, so one handler serves all boxes: a click on box 3
        // calls OnDeviceChecked(3). It is kept in m_checkBoxCommands because it has to live as
        // long as the connection.
        auto command = std::make_unique<DeviceCommandWrapper>(&m_deviceCommand, i, false);
        box->GetClickedEvent().Connect(*command);
        row->AddCell(new Orvex::GUI::CWidgetLayoutCell(box.get(), 0, 0, 0, Layout::kLayoutVertical),
                     PrefsLayout::LeftAligned(), 1);
        const Orvex::Audio::MIDIIO::IMIDIDevice* device = list.GetAt(i);
        // A null device still gets its row, which keeps box indexes equal to device indexes.
        addLabel(*row, device != nullptr ? device->GetName() : "", true, 1.0F);
        m_checkBoxes[static_cast<std::size_t>(i)] = std::move(box);
        m_checkBoxCommands[static_cast<std::size_t>(i)] = std::move(command);
    }

    // Layout is switched on once the tree is complete, so one pass places everything.
    m_root->SetLayoutEnabled(true, false);
    m_root->Relayout();
    return true;
}

void CMIDIDevicesSelectPane::OnDestroy(const Orvex::GUI::IEvent& event)
{
    CWidgetEventsTarget::OnDestroy(event);
    ReleaseLayout();
}

// Undoes OnCreate in an order that matters: the layout cells go before the widgets they point to,
// and the click events are disconnected before the commands are freed.
void CMIDIDevicesSelectPane::ReleaseLayout()
{
    m_root.reset();
    // Pointed into the tree just deleted; OnModeSelected checks it for null before use.
    m_deviceListCell = nullptr;
    // The labels go while every window of the content is still whole.
    m_content.RemoveAllLightWidgets();
    for (std::size_t i = 0; i < m_checkBoxes.size(); ++i)
    {
        if (m_checkBoxes[i] == nullptr)
            continue;
        m_checkBoxes[i]->GetClickedEvent().DisconnectAll(m_checkBoxCommands[i].get());
    }
    m_checkBoxCommands.clear();
    m_checkBoxes.clear();
    // The mode list and its command are members that outlive the window. Without this, creating
    // the window again would connect them a second time.
    m_modeList.GetSelectionChangedEvent().DisconnectAll(&m_modeCommand);
}

// Shows or hides the device rows, then passes the mode on. An index outside the range of engine
// modes is not sent.
void CMIDIDevicesSelectPane::OnModeSelected()
{
    const int mode = m_modeList.GetSelectedIndex();
    if (m_deviceListCell != nullptr)
        m_deviceListCell->SetDisplay(mode == CAudioMIDIEngine::kMIDIList);
    if (mode >= CAudioMIDIEngine::kMIDINone && mode <= CAudioMIDIEngine::kMIDIList)
    {
        if (m_output)
            m_engine.SetMIDIOutputsMode(mode);
        else
            m_engine.SetMIDIInputsMode(mode);
    }
    // Read back after the mode is set, because the engine's answer for a device may depend on the
    // mode.
    for (std::size_t i = 0; i < m_checkBoxes.size(); ++i)
        m_checkBoxes[i]->SetChecked(IsDeviceEnabled(static_cast<std::int32_t>(i)));
}

// Passes on the state the box has at the time of the call, so the engine is set to match the box
// rather than toggled.
void CMIDIDevicesSelectPane::OnDeviceChecked(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= m_checkBoxes.size())
        return;
    const bool checked = m_checkBoxes[static_cast<std::size_t>(index)]->IsChecked();
    if (m_output)
        m_engine.SetMIDIOutputEnabled(index, checked);
    else
        m_engine.SetMIDIInputEnabled(index, checked);
}

} // namespace OrvexExt::StandAlonePlugin
