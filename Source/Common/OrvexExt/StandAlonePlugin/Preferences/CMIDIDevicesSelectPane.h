#pragma once

#include "Orvex/Core/TArgCommand.h"
#include "Orvex/Core/TArgCommandWrapper.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/GUI/CLightWidgetAdapter.h"
#include "Orvex/GUI/CWidgetEventsTarget.h"
#include "Orvex/GUI/Widgets/CCheckBoxBase.h"
#include "Orvex/GUI/Widgets/CDropDownList.h"
#include "Orvex/GUI/Widgets/CScrollablePane.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Orvex::GUI
{
class CWidgetLayoutCell;
}

namespace Orvex::Layout
{
class ILayoutCell;
}

namespace OrvexExt::StandAlonePlugin
{

class CAudioMIDIEngine;

// The "MIDI In" or "MIDI Out" page of the preferences: which MIDI devices of
// that direction the engine opens ("None", "All" or a "Selection..." made
// with one check box per device of the MIDI system). Every change goes to
// the engine at once; the rows are built from the devices present each time
// the page's window is made. GUI thread only.
class CMIDIDevicesSelectPane : public Orvex::GUI::Widgets::CScrollablePane, public Orvex::GUI::CWidgetEventsTarget
{
public:
    static constexpr int kModeListWidth = 100;

    // A check box that keeps the state its clicks give it: a box bound to no
    // parameter would fall back to that parameter's "off" at every click.
    class CDeviceCheckBox final : public Orvex::GUI::Widgets::CCheckBoxBase
    {
    public:
        Orvex::GUI::IButtonEventsHandler* GetEventsHandler() override { return nullptr; }
    };

    // The engine is not owned and outlives the pane.
    CMIDIDevicesSelectPane(CAudioMIDIEngine& engine, bool output);
    ~CMIDIDevicesSelectPane() override;
    CMIDIDevicesSelectPane(const CMIDIDevicesSelectPane&) = delete;
    CMIDIDevicesSelectPane& operator=(const CMIDIDevicesSelectPane&) = delete;

    Orvex::GUI::IWidgetEventsTarget& GetEventsTarget() override { return *this; }
    bool OnCreate(const Orvex::GUI::IWindowCreateEvent& event) override;
    void OnDestroy(const Orvex::GUI::IEvent& event) override;

    bool IsOutput() const { return m_output; }
    Orvex::GUI::Widgets::CDropDownList& GetModeList() { return m_modeList; }
    std::int32_t GetCheckBoxCount() const { return static_cast<std::int32_t>(m_checkBoxes.size()); }
    CDeviceCheckBox& GetCheckBox(std::int32_t index)
    {
        return *m_checkBoxes.at(static_cast<std::size_t>(index));
    }
    // Null while no window exists.
    Orvex::Layout::ILayoutCell* GetDeviceListCell() const { return m_deviceListCell; }
    const char* GetCaption() const;
    Orvex::GUI::CLightWidgetAdapter& GetContent() { return m_content; }

private:
    using DeviceCommand = Orvex::Core::TArgCommand<CMIDIDevicesSelectPane, int>;
    using DeviceCommandWrapper = Orvex::Core::TArgCommandWrapper<DeviceCommand>;

    void OnModeSelected();
    void OnDeviceChecked(int index);
    void ReleaseLayout();
    std::int32_t GetMode() const;
    bool IsDeviceEnabled(std::int32_t index) const;

    CAudioMIDIEngine& m_engine;
    bool m_output;
    Orvex::GUI::CLightWidgetAdapter m_content;
    Orvex::GUI::Widgets::CDropDownList m_modeList;
    Orvex::Core::TCommand<CMIDIDevicesSelectPane> m_modeCommand;
    DeviceCommand m_deviceCommand;
    std::vector<std::unique_ptr<CDeviceCheckBox>> m_checkBoxes;
    std::vector<std::unique_ptr<DeviceCommandWrapper>> m_checkBoxCommands;
    std::unique_ptr<Orvex::GUI::CWidgetLayoutCell> m_root;
    Orvex::Layout::ILayoutCell* m_deviceListCell = nullptr;
};

} // namespace OrvexExt::StandAlonePlugin
