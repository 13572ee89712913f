#pragma once

// The about skin and product of the about dialog's picture, shared by its
// headless case and its X11 case.
#include <string>

namespace SkinGUITest
{

constexpr const char* kAboutPictureSkin =
    R"(<SKIN background_color="#d8dce4" text_color="#202020" font_size="12" h_margin="10" v_margin="10" spacing="6">)"
    R"(<TEXT value="$SOFTWARE_NAME$ $SOFTWARE_VERSION$"/>)"
    R"(<TEXT value="$SOFTWARE_COPYRIGHT$"/><SYSTEM_ACTION_BUTTON action_id="CloseWindow" text="Close"/></SKIN>)";

inline std::string AboutDialogPicture()
{
    return std::string(HALVANE_TEST_DATA_DIR) + "/Audio/Plugin/SkinGUI/about-dialog.png";
}

} // namespace SkinGUITest
