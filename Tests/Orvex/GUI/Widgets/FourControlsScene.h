// The dialog of the four control widgets that the reference picture shows
// (Tests/Data/Graphics/four-controls.png), built the same way on either back
// end; captures compare with it through Support/CapturedPictureFixture.h.
#pragma once

#include "Orvex/DataModel/CCaptureText.h"
#include "Orvex/GUI/CWindow.h"
#include "Orvex/GUI/IWidget.h"
#include "Orvex/GUI/Widgets/CButton.h"
#include "Orvex/GUI/Widgets/CCheckBoxBase.h"
#include "Orvex/GUI/Widgets/CDropDownList.h"
#include "Orvex/GUI/Widgets/CTextEditBoxBase.h"
#include "Platform/Windowing/CapturedImage.h"
#include "Platform/Windowing/WindowStyles.h"
#include "Platform/Windowing/WindowSystem.h"

#include "Support/CapturedPictureFixture.h"
#include "Support/ClientSizedDialog.h"

#include <string>

namespace OrvexTest
{

// The client size of the window the scene fills.
constexpr int kFourControlsWidth = 260;
constexpr int kFourControlsHeight = 110;

// A dialog window whose client area the scene fills.
class CFourControlsWindow final : public HalvaneTests::CClientSizedDialog
{
public:
    CFourControlsWindow() : CClientSizedDialog(kFourControlsWidth, kFourControlsHeight) {}
};

class CFourControlsScene
{
public:
    class CCheckBox final : public Orvex::GUI::Widgets::CCheckBoxBase
    {
    public:
        Orvex::GUI::IButtonEventsHandler* GetEventsHandler() override { return nullptr; }
    };

    CFourControlsScene() : edit(text) {}

    // Creates the four widgets inside the parent (a window's own widget).
    bool Create(Orvex::GUI::IWidget& parent)
    {
        using Orvex::Core::C2DPoint;
        using Orvex::Core::C2DSize;
        edit.SetPosition(C2DPoint(10, 10));
        edit.SetSize(C2DSize(150, 23));
        check.SetPosition(C2DPoint(10, 43));
        check.SetSize(C2DSize(120, 20));
        list.SetPosition(C2DPoint(10, 73));
        list.SetSize(C2DSize(150, 23));
        button.SetPosition(C2DPoint(175, 10));
        button.SetText("Ok");
        button.SetDefault(true);
        if (!edit.Create(parent) || !check.Create(parent) || !list.Create(parent) || !button.Create(parent))
            return false;
        check.SetText("Bypass");
        check.SetChecked(true);
        for (const char* item : {"Sine", "Square", "Saw"})
            list.AddString(item);
        list.SetSelectedIndex(1);
        return true;
    }

    Orvex::DataModel::CCaptureText text{"Halvane"};
    Orvex::GUI::Widgets::CTextEditBoxBase edit;
    CCheckBox check;
    Orvex::GUI::Widgets::CDropDownList list;
    Orvex::GUI::Widgets::CButton button;
};

inline std::string FourControlsReference()
{
    return std::string(HALVANE_TEST_DATA_DIR) + "/Graphics/four-controls.png";
}

} // namespace OrvexTest
