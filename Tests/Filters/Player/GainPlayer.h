#pragma once

// The gain package exported into a folder and the player filter over it in
// this process, its parameter descriptions within reach: what a script load
// or a restored state may change in a player, changed by hand.
#include "Filters/CHlvPlayerProject.h"
#include "Filters/Player/CHalvanePlayer.h"
#include "Filters/Player/PlayerPackageBuilder.h"
#include "Orvex/Audio/DSP/CIOConfiguration.h"
#include "Orvex/Audio/DSP/CProcessInfo.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

namespace Halvane::Testing
{

class CRenamablePlayer : public PluginsFilters::CHalvanePlayer
{
public:
    using CHalvanePlayer::CHalvanePlayer;

    // The description of the input parameter named `name`, or null.
    Orvex::DataModel::Objects::CParamInfo* FindInput(const char* name)
    {
        auto& inputs = GetEditableInputParams().GetStorage();
        for (std::int32_t i = 0; i < inputs.GetCount(); ++i)
            if (std::strcmp(inputs[i].GetName(), name) == 0)
                return &inputs[i];
        return nullptr;
    }
};

// The gain script's package under `folder` ("Gain data" beside where the
// module would be), its own parameters alone, stereo (the default) or mono,
// and a player over it (the caller takes it); null when the package does not
// read. With `ownParameters` false the package offers generic parameters.
inline CRenamablePlayer* MakeGainPlayer(const std::filesystem::path& folder, bool ownParameters = true)
{
    const CPlayerPackageBuilder builder(folder, "Gain");
    builder.CopyScript(HALVANE_TEST_DATA_DIR "/../../Resources/dsp-scripts/gain.cxx");
    PluginsFilters::CHlvPlayerProject record = CPlayerPackageBuilder::Record();
    record.config.useCustomParameters = ownParameters;
    record.config.hideUnusedParameters = ownParameters;
    record.config.enableMeters = false;
    const Orvex::Audio::DSP::CIOConfiguration stereo(2, 2, "Stereo");
    const Orvex::Audio::DSP::CIOConfiguration mono(1, 1, "Mono");
    const Orvex::Audio::DSP::IIOConfiguration* list[] = {&stereo, &mono};
    record.config.audioConfiguration = Orvex::Audio::DSP::CProcessInfo(2, list, 0);
    EXPECT_TRUE(builder.WritePackage(record));
    PluginsFilters::CHlvPlayerProject loaded;
    if (!PluginsFilters::CHalvanePlayer::LoadPackage(loaded, builder.ScriptFolder().c_str()))
        return nullptr;
    return new CRenamablePlayer(loaded, builder.ScriptFolder().c_str());
}

} // namespace Halvane::Testing
