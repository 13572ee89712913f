#pragma once

// The gain package's player with the skin GUI its module makes (the player
// GUI maker, the player's skin constants) over the program's default skin,
// as the export lays them out: for the player's editor tests, headless and
// under Xvfb.
#include "Filters/Player/GUI/CPlayerGUIMaker.h"
#include "Filters/Player/GainPlayer.h"
#include "Filters/Player/IPlayerGUIMaker.h"
#include "Support/DefaultSkinEditor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace PlayerEditorsTest
{

// The gain package's player and its editor over the default skin.
struct CGainEditor
{
    CGainEditor(const std::filesystem::path& folder, bool ownParameters)
    {
        Halvane::Testing::CRenamablePlayer* player = Halvane::Testing::MakeGainPlayer(folder, ownParameters);
        EXPECT_NE(player, nullptr);
        if (player != nullptr)
            editor = std::make_unique<Halvane::Testing::CDefaultSkinEditor>(
                player,
                PluginsFilters::MakePlayerSkinGUI(PluginsFilters::CPlayerGUIMaker::Instance(), *player,
                                                  player->GetCurrentScriptPath().GetString()),
                folder / "Gain.so", "VST");
    }
    std::unique_ptr<Halvane::Testing::CDefaultSkinEditor> editor;
};

} // namespace PlayerEditorsTest
