#pragma once

// The skin an exported player shows in the module tests: a fixed size, and
// the application's three editor-only actions, which a player knows only as
// actions that do nothing (a skin naming an unknown action fails to load and
// the GUI would fall back to a skin of no size).
#include "Filters/Player/PlayerPackageBuilder.h"

#include <filesystem>
#include <fstream>

namespace Halvane::Testing
{

constexpr int kPlayerSkinWidth = 240;
constexpr int kPlayerSkinHeight = 130;

inline void WritePlayerSkin(const CPlayerPackageBuilder& builder)
{
    std::filesystem::create_directories(builder.DataFolder() / "Skins");
    std::ofstream(builder.DataFolder() / "Skins" / "default.xml")
        << "<SKIN width=\"" << kPlayerSkinWidth << "\" height=\"" << kPlayerSkinHeight << "\">"
        << "<ACTION id=\"menu\" type=\"DisplayHalvaneMenu\"/><ACTION id=\"export\" type=\"ExportHalvanePlugin\"/>"
        << "<ACTION id=\"guid\" type=\"GenerateHalvaneGUID\"/>"
        << "<INVISIBLE_ACTION_BUTTON action_id=\"menu\" width=\"10\" height=\"10\"/>"
        << "<REQUIRED_OBJECTS object_ids=\"menu;export;guid\"/></SKIN>\n";
}

} // namespace Halvane::Testing
