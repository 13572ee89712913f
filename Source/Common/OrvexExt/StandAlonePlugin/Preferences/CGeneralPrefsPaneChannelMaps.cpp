// The channel-map block of the General page: one numbered list per plug-in
// input and output channel, choosing the device channel it uses.
#include "Common/OrvexExt/StandAlonePlugin/Preferences/CGeneralPrefsPane.h"

#include "Common/OrvexExt/StandAlonePlugin/Preferences/PrefsLayout.h"
#include "Orvex/Audio/DSP/IIOConfiguration.h"
#include "Orvex/Audio/DSP/IProcessInfo.h"
#include "Orvex/Audio/IO/IAudioDevice.h"
#include "Orvex/Audio/IO/IAudioSubSystem.h"
#include "Orvex/GUI/CLightWidgetAdapter.h"
#include "Orvex/GUI/CWidgetLayoutCell.h"
#include "Orvex/GUI/LightWidgets/CTextLightWidget.h"
#include "Orvex/Layout/CGroupLayoutCell.h"

#include <cstdio>

namespace OrvexExt::StandAlonePlugin
{

namespace
{

namespace Layout = Orvex::Layout;


} // namespace

// Makes a row for every list in m_inputLists and m_outputLists, whatever the current I/O
// configuration; UpdateChannelRows then decides which of them are visible. The lists have to exist
// before this runs, as their number sets the number of rows.
void CGeneralPrefsPane::BuildChannelMaps(Layout::IGroupLayoutCell& root)
{
    Layout::CGroupLayoutCell* row = PrefsLayout::Group(4, Layout::kLayoutHorizontal);
    root.AddCell(row, PrefsLayout::LeftAligned(), 1);
    BuildChannelColumn(*row, "Audio Inputs", m_inputLists, m_inputRows);
    BuildChannelColumn(*row, "Audio Outputs", m_outputLists, m_outputRows);
}

// Fills rows so that rows[i] is the layout cell holding lists[i]. The pointers in rows do not own
// the cells; UpdateChannelRows uses them to show or hide a channel without rebuilding the page.
void CGeneralPrefsPane::BuildChannelColumn(Layout::IGroupLayoutCell& row, const char* caption,
                                           std::vector<std::unique_ptr<Orvex::GUI::Widgets::CDropDownList>>& lists,
                                           std::vector<Orvex::Layout::ILayoutCell*>& rows)
{
    Layout::CLayoutOptions columnOptions;
    columnOptions.SetHAlign(PrefsLayout::kAlignCenter);
    columnOptions.SetVAlign(PrefsLayout::kAlignStart);
    Layout::CGroupLayoutCell* column = PrefsLayout::Group(0, Layout::kLayoutVertical);
    row.AddCell(column, columnOptions, 1);
    AddLabel(*column, caption, false, Layout::CLayoutOptions(), 0.0F);
    auto* listGroup = new Layout::CGroupLayoutCell(0, 0, 4, 4, 0, Layout::kLayoutVertical);
    listGroup->SetAutoWidth(true);
    listGroup->SetAutoHeight(true);
    listGroup->SetReflow(true);
    listGroup->SetMaxSize(Orvex::Core::C2DSize(-1, kChannelListHeight));
    column->AddCell(listGroup, Layout::CLayoutOptions(), 1);
    // Drops any pointers left from an earlier layout and makes both vectors the same length before
    // the loop writes by index.
    rows.assign(lists.size(), nullptr);
    for (std::size_t i = 0; i < lists.size(); ++i)
    {
        Layout::CGroupLayoutCell* channelRow = PrefsLayout::Group(1, Layout::kLayoutHorizontal);
        char number[16];
        // Numbers shown to the user start at 1 while indexes start at 0: the list at index 0 is
        // labelled "01.", the one at index 9 "10.".
        std::snprintf(number, sizeof number, "%02d.", static_cast<int>(i + 1));
        AddLabel(*channelRow, number, false, PrefsLayout::LeftAligned(), 0.0F);
        AddWidget(*channelRow, *lists[i], kChannelListWidth, Layout::CLayoutOptions(), 1.0F);
        listGroup->AddCell(channelRow, PrefsLayout::LeftAligned(), 1);
        rows[i] = channelRow;
    }
}

// Shows as many rows as the engine's current configuration has channels. With 2 inputs, input rows
// 0 and 1 are shown and row 2 onwards is hidden. An index out of range or a null configuration
// leaves both counts at 0, which hides every row. Only visibility changes: the lists keep their
// content and the engine keeps its channel assignments.
void CGeneralPrefsPane::UpdateChannelRows()
{
    const auto& configurations = m_engine.GetProcessInfo().GetIOConfigurations();
    const std::int32_t index = m_engine.GetConfigIndex();
    std::int32_t inputs = 0;
    std::int32_t outputs = 0;
    if (index >= 0 && index < configurations.GetCount() && configurations.GetAt(index) != nullptr)
    {
        inputs = configurations.GetAt(index)->GetInputs().GetCount();
        outputs = configurations.GetAt(index)->GetOutputs().GetCount();
    }
    for (std::size_t i = 0; i < m_inputRows.size(); ++i)
        if (m_inputRows[i] != nullptr)
            m_inputRows[i]->SetDisplay(static_cast<std::int32_t>(i) < inputs);
    for (std::size_t i = 0; i < m_outputRows.size(); ++i)
        if (m_outputRows[i] != nullptr)
            m_outputRows[i]->SetDisplay(static_cast<std::int32_t>(i) < outputs);
}

// Item 0 is "None" and item n stands for device channel n - 1; the selection handlers rely on this
// offset. The strings are appended, so the caller must empty the list first, as RefreshChannelMaps
// does.
void CGeneralPrefsPane::FillChannelList(Orvex::GUI::Widgets::CDropDownList& list,
                                        const Orvex::Audio::IO::IAudioDevice& device, bool inputs,
                                        std::int32_t channel)
{
    list.AddString("None");
    const std::int32_t count = inputs ? device.GetInputChannelsCount() : device.GetOutputChannelsCount();
    for (std::int32_t j = 1; j <= count; ++j)
    {
        // j counts from 1 for the fallback text, the device from 0. If the third input has no
        // name, channel 2 is queried and the item reads "Input 3". Each channel adds exactly one
        // item, named or not, or the item offset would break.
        const char* name = inputs ? device.GetInputChannelName(j - 1) : device.GetOutputChannelName(j - 1);
        if (name != nullptr && name[0] != '\0')
        {
            list.AddString(name);
            continue;
        }
        char text[32];
        std::snprintf(text, sizeof text, inputs ? "Input %d" : "Output %d", static_cast<int>(j));
        list.AddString(text);
    }
    // Channel -1 gives item 0, "None"; channel 1 gives item 2. On a device with 2 channels the
    // list has 3 items, so a stored channel 5 would be item 6 and falls back to "None". That
    // changes only what is displayed, not the channel stored in the engine.
    const std::int32_t item = channel + 1;
    list.SetSelectedIndex(item >= 0 && item < list.GetCount() ? item : 0);
}

// Rebuilds the content of all channel lists from the engine's devices and assignments. Without a
// valid sub-system or device the lists concerned stay empty, without even a "None" item.
void CGeneralPrefsPane::RefreshChannelMaps()
{
    // While this is set, both channel handlers return at once. Otherwise a selection event raised
    // by clearing or filling a list could overwrite the engine's assignments with half-built
    // values.
    m_updatingChannelMaps = true;
    for (auto& list : m_inputLists)
        list->ResetContent();
    for (auto& list : m_outputLists)
        list->ResetContent();
    const Orvex::Audio::IO::IAudioSubSystem* subSystem = ValidSubSystem();
    if (subSystem != nullptr)
    {
        const Orvex::Audio::IO::IAudioDevice* input = ValidDevice(m_engine.GetInputDeviceIndex());
        if (input != nullptr)
            for (std::size_t i = 0; i < m_inputLists.size(); ++i)
                FillChannelList(*m_inputLists[i], *input, true,
                                m_engine.GetInputChannel(static_cast<std::int32_t>(i)));
        // When the sub-system does not allow separate devices, the input device also supplies the
        // output channels and the engine's output index is ignored.
        const Orvex::Audio::IO::IAudioDevice* output =
            subSystem->AllowsSeparateDevices() ? ValidDevice(m_engine.GetOutputDeviceIndex()) : input;
        if (output != nullptr)
            for (std::size_t i = 0; i < m_outputLists.size(); ++i)
                FillChannelList(*m_outputLists[i], *output, false,
                                m_engine.GetOutputChannel(static_cast<std::int32_t>(i)));
    }
    m_updatingChannelMaps = false;
}

// The index is the plug-in channel, which is also the list's position. Subtracting 1 reverses the
// offset of FillChannelList: "None" at item 0 becomes channel -1, item 2 becomes channel 1.
void CGeneralPrefsPane::OnInputChannelSelected(int index)
{
    if (m_updatingChannelMaps || index < 0 || static_cast<std::size_t>(index) >= m_inputLists.size())
        return;
    m_engine.SetInputChannel(index, m_inputLists[static_cast<std::size_t>(index)]->GetSelectedIndex() - 1);
}

void CGeneralPrefsPane::OnOutputChannelSelected(int index)
{
    if (m_updatingChannelMaps || index < 0 || static_cast<std::size_t>(index) >= m_outputLists.size())
        return;
    m_engine.SetOutputChannel(index, m_outputLists[static_cast<std::size_t>(index)]->GetSelectedIndex() - 1);
}

} // namespace OrvexExt::StandAlonePlugin
