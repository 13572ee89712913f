#pragma once

#include "Orvex/Audio/Plugin/SkinGUI/AppEngine/CSkinDialog.h"
#include "Orvex/Core/CCharString.h"

namespace Orvex::AppEngine
{

// The About box of a plug-in whose data folder has an about skin: a window
// titled "About <product>" showing that skin, which reads the product texts
// as SOFTWARE_NAME, SOFTWARE_VERSION, SOFTWARE_COPYRIGHT and SOFTWARE_COMMENT
// and closes the window through "CloseWindow". GUI thread only.
class CGUISkinAboutDialog : public CSkinDialog
{
public:
    CGUISkinAboutDialog(const char* skinPath, double zoom);

    // A tool window owned by the owner; false when the skin did not load.
    bool Create(Platform::Windowing::WindowHandle owner) override;
    // False when the window has no content or the skin did not load.
    bool OnCreate(const GUI::IWindowCreateEvent& event) override;

private:
    Core::CCharString m_skinPath;
    double m_zoom;
};

} // namespace Orvex::AppEngine
