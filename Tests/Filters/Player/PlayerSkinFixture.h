#pragma once

// The skin an exported player shows in the module tests: a fixed size, and
// the application's three editor-only actions, which a player knows only as
// actions that do nothing (a skin naming an unknown action fails to load and
// the GUI would fall back to a skin of no size).
#include "Filters/Player/PlayerPackageBuilder.h"
#include "Support/HostActionSkin.h"
#include "Support/SolidSkin.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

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

// The skin of HostActionSkin, hosting a plug-in of its own, as the
// package's default skin.
inline void WritePlayerHostActionSkin(const CPlayerPackageBuilder& builder)
{
    std::filesystem::create_directories(builder.DataFolder() / "Skins");
    std::ofstream(builder.DataFolder() / "Skins" / "default.xml") << HalvaneTests::HostActionSkin();
}

// The module tests' packages: none, the player skin and the host action
// skin, each with the size its editor takes.
struct PlayerSkinCase
{
    const char* name;
    void (*write)(const CPlayerPackageBuilder&);
    int width;
    int height;
};
inline const PlayerSkinCase kPlayerSkinCases[] = {
    {"Plain", nullptr, 0, 0},
    {"Skinned", &WritePlayerSkin, kPlayerSkinWidth, kPlayerSkinHeight},
    {"Hosting", &WritePlayerHostActionSkin, HalvaneTests::kHostActionSkinWidth, HalvaneTests::kHostActionSkinHeight},
};

// The gain package's editor skin: a row of a blue picture, an image knob on
// Gain (the package's first parameter) of two frames, red for the lower half
// of the range and green for the upper, and a grey picture.
constexpr int kKnobSkinSide = 30;
constexpr int kKnobSize = 20;
constexpr int kKnobSkinWidth = 2 * kKnobSkinSide + kKnobSize;
constexpr int kKnobSkinHeight = kKnobSize;
constexpr std::uint32_t kKnobSkinLeftColour = 0x2040C0;
constexpr std::uint32_t kKnobSkinRightColour = 0x808080;
// The headless capture of that editor at the default gain, in Tests/Data/Graphics.
inline const char* const kKnobSkinPicture = "player-gain-knob.png";

// Writes the skin and its pictures as the package's default skin into the
// data folder ("Name data"); answers the skin's path.
inline std::string WritePlayerKnobSkin(const std::filesystem::path& dataFolder)
{
    const std::filesystem::path skins = dataFolder / "Skins";
    std::filesystem::create_directories(skins);
    HalvaneTests::WriteSolidPicture((skins / "left.png").string(), kKnobSkinSide, kKnobSize, kKnobSkinLeftColour);
    HalvaneTests::WriteSolidPicture((skins / "right.png").string(), kKnobSkinSide, kKnobSize, kKnobSkinRightColour);
    HalvaneTests::WriteRedGreenStrip((skins / "knob.png").string(), kKnobSize);
    const std::filesystem::path skin = skins / "default.xml";
    std::ofstream(skin) << "<SKIN><ROW><IMAGE image=\"left.png\"/>"
                        << "<IMAGE_PARAM_KNOB param_id=\"dsp.input1\" image=\"knob.png\" images_count=\"2\"/>"
                        << "<IMAGE image=\"right.png\"/></ROW></SKIN>\n";
    return skin.string();
}

} // namespace Halvane::Testing
