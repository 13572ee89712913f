#pragma once

#include "Platform/Windowing/WindowHandle.h"

#include <string>

namespace Orvex::GUI
{

// A modal message box with up to four custom buttons, shown through the
// windowing layer's message-box sink. Any thread; blocks until answered.
class CMessageBox
{
public:
    static constexpr int kMaxButtons = 4;

    enum EIcon
    {
        kNoIcon = 0,
        kInformation = 1,
        kError = 2,
        kWarning = 3,
    };

    struct Descriptor
    {
        // Null: the box has no owner.
        Platform::Windowing::WindowHandle owner;
        std::string text;
        std::string title;
        std::string captions[kMaxButtons];
        // How many captions are used (at most four are).
        int buttonCount = 0;
        // Above 0, the box closes by itself after that many seconds.
        int autoCloseSeconds = 0;
        int icon = kNoIcon;
    };

    // The index of the chosen button (0 to 3; a box without captions has one
    // OK button, 0), -1 when the box was closed otherwise or timed out.
    static int Show(const Descriptor& descriptor);
};

} // namespace Orvex::GUI
