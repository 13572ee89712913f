#pragma once

// A skin whose VELUM_WINDOW holds an inline sub-skin of coloured widgets,
// built and shown the same way on either back end: its reference picture,
// Tests/Data/Graphics/velum-window.png, is the headless capture of that
// window's client area.
#include "SkinUITestSupport.h"

#include "Orvex/GUI/CGenericWindow.h"
#include "Support/CTestSubSkinLightWidget.h"

#include <string>

namespace SkinUITest
{

inline std::string SubSkinWindowReference()
{
    return std::string(HALVANE_TEST_DATA_DIR) + "/Graphics/velum-window.png";
}

// The sub-skin's markup has a row of three swatches (the middle one half
// transparent) over the window's background.
constexpr const char* kSubSkinWindowSkin = R"(<SKIN background_color="#202830">
  <WIDGET width="30" height="20" background_color="#808080"/>
  <VELUM_WINDOW id="w" title="Sub-skin" visible="true" background_color="#304050" h_position="300" v_position="200"
    innerVELUM="&lt;SKIN&gt;&lt;ROW margin='6' spacing='4'&gt;
      &lt;WIDGET width='30' height='20' background_color='#c03020'/&gt;
      &lt;WIDGET width='24' height='20' background_color='#20c030' opacity='50%'/&gt;
      &lt;WIDGET width='18' height='30' background_color='#f0d040'/&gt;
    &lt;/ROW&gt;&lt;/SKIN&gt;"/>
</SKIN>)";

struct CSubSkinWindowScene : Orvex::Testing::CTestSkinMakersFirst, CSkinUIFixture
{
    ~CSubSkinWindowScene() { host.skinUI->windows.clear(); }

    // Loads the skin into the host's window and shows it; its open list
    // runs, which opens the sub-skin's window too.
    bool Create()
    {
        if (!host.window.Create({}) || (!host.adapter->HasNativeHandle() && !host.adapter->CreateInWindow(host.window)))
            return false;
        if (!factory.LoadSkinText(kSubSkinWindowSkin))
            return false;
        host.openList.SetOpen(true);
        host.openList.Execute();
        host.window.Show(true);
        return true;
    }

    // The sub-skin's window, null before the load.
    Orvex::GUI::CGenericWindow* SubSkinWindow()
    {
        return host.skinUI->windows.empty()
                   ? nullptr
                   : dynamic_cast<Orvex::GUI::CGenericWindow*>(host.skinUI->windows.front().get());
    }
};

} // namespace SkinUITest
