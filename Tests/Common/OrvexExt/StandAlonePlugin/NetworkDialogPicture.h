#pragma once

#include <string>

namespace StandaloneTest
{

// The device's display name in the picture.
constexpr const char* kPictureDisplayName = "Studio Server";

// The network device dialog as the headless cases draw it, at its defaults.
inline std::string NetworkDialogPicture()
{
    return std::string(HALVANE_TEST_DATA_DIR) + "/Common/StandAlonePlugin/network-device-dialog.png";
}

} // namespace StandaloneTest
