// The parameters of one direction of a plug-in with their MIDI CC settings,
// as the settings panes and dialog read them.
#pragma once

#include "Orvex/Audio/Plugin/CMIDICCSetting.h"
#include "Orvex/Containers/IVector.h"
#include "Orvex/Core/CEventProvider.h"
#include "Orvex/DataModel/Core/ICapture.h"
#include "Orvex/DataModel/Objects/CCaptureParam.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"

#include <memory>
#include <string>
#include <vector>

namespace MIDISettingsTest
{

// The control input pane of a preset's settings dialog over two settings
// and two parameters, as the headless cases draw it.
inline std::string CCPaneReference()
{
    return std::string(HALVANE_TEST_DATA_DIR) + "/Audio/Plugin/SkinGUI/midi-cc-pane.png";
}

// Setting i has curve i % 13 and number i; parameter i is "P<i>", 0..10.
struct CSettingsSide : Orvex::Containers::IVector<Orvex::Audio::Plugin::IMIDICCSetting>
{
    using Setting = Orvex::Audio::Plugin::IMIDICCSetting;
    using Param = Orvex::DataModel::ICaptureParam;

    CSettingsSide(int settingCount, int paramCount)
    {
        for (int i = 0; i < settingCount; ++i)
        {
            settings.push_back(std::make_unique<Orvex::Audio::Plugin::CMIDICCSetting>());
            settings.back()->SetCurve(i % Orvex::Audio::Plugin::CMIDICCSetting::kCurveCount);
            settings.back()->SetNumber(i);
        }
        for (int i = 0; i < paramCount; ++i)
        {
            params.push_back(std::make_unique<Orvex::DataModel::Objects::CCaptureParam>());
            params.back()->GetEditableInfo() = Orvex::DataModel::Objects::CParamInfo(
                Orvex::DataModel::Objects::kParamReal, 0.0, 10.0, 0.0, ("P" + std::to_string(i)).c_str());
        }
    }
    std::int32_t GetCount() const override { return static_cast<std::int32_t>(settings.size()); }
    Setting* GetAt(std::int32_t index) override { return settings.at(static_cast<std::size_t>(index)).get(); }
    const Setting* GetAt(std::int32_t index) const override
    {
        return settings.at(static_cast<std::size_t>(index)).get();
    }

    struct CParams : Orvex::Containers::IConstVector<Param>
    {
        explicit CParams(const CSettingsSide& owner) : owner(owner) {}
        std::int32_t GetCount() const override { return static_cast<std::int32_t>(owner.params.size()); }
        const Param* GetAt(std::int32_t index) const override
        {
            return owner.params.at(static_cast<std::size_t>(index)).get();
        }
        const CSettingsSide& owner;
    };

    std::vector<std::unique_ptr<Orvex::Audio::Plugin::CMIDICCSetting>> settings;
    std::vector<std::unique_ptr<Orvex::DataModel::Objects::CCaptureParam>> params;
    CParams paramView{*this};
};

// The opener's capture: counts begins and ends.
struct COpenerCapture : Orvex::Core::ICapture
{
    Orvex::Core::IEventProvider& GetBeginCaptureEvent() const override { return events; }
    Orvex::Core::IEventProvider& GetEndCaptureEvent() const override { return events; }
    bool IsCaptured() const override { return depth > 0; }
    void BeginCapture() override
    {
        ++begins;
        ++depth;
    }
    void EndCapture() override
    {
        ++ends;
        --depth;
    }
    int begins = 0;
    int ends = 0;
    int depth = 0;
    mutable Orvex::Core::CEventProvider events;
};

} // namespace MIDISettingsTest
