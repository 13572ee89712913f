// The I/O window of a stereo plug-in with its inputs wired and its outputs
// automatic: the headless picture case and its X11 twin compare with one
// fixture.
#pragma once

#include "HostedPluginDouble.h"

#include "Orvex/Audio/PluginHost/DSP/CProcessorIOMap.h"
#include "Orvex/Audio/PluginHost/GUI/CAudioPluginIOWindow.h"

#include <string>

namespace OrvexTest
{

struct CIOWindowScene
{
    CIOWindowScene()
    {
        map.SetInputsCount(2);
        map.SetInputMap(1, 2);
        map.SetMuteUnusedChannels(true);
    }

    CHostedPluginDouble plugin{"Delay", 2, 2};
    Orvex::Audio::DSP::CProcessorIOMap map;
    Orvex::Audio::PluginHost::CAudioPluginIOWindow window{map, plugin.processor, 4, 2};
};

inline std::string IOWindowReference()
{
    return std::string(HALVANE_TEST_DATA_DIR) + "/Graphics/plugin-io-window.png";
}

} // namespace OrvexTest
