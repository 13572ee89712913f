// The native control elements of CSkinUIElementsHandler: the model-bound
// push button, check box, drop-down list and the two edit boxes, each a
// common control placed as a native widget.
#include "Orvex/AppEngine/SkinUI/CSkinUIElementsHandler.h"

#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/Core/ICommand.h"
#include "Orvex/DataModel/Controls/CActionControl.h"
#include "Orvex/DataModel/Controls/CParamControl.h"
#include "Orvex/DataModel/Controls/CParamTextControl.h"
#include "Orvex/DataModel/Controls/CParamTextViewer.h"
#include "Orvex/DataModel/Controls/CStringControl.h"
#include "Orvex/DataModel/GUIWidgets/CGUISysActionButton.h"
#include "Orvex/DataModel/GUIWidgets/CGUISysParamCheckBox.h"
#include "Orvex/DataModel/GUIWidgets/CGUISysParamDropDownList.h"
#include "Orvex/DataModel/GUIWidgets/CGUISysParamTextEditBox.h"
#include "Orvex/DataModel/GUIWidgets/CGUISysStringEditBox.h"
#include "Orvex/DataModel/Objects/IConstAction.h"
#include "Orvex/GUI/CDefaultButtonManager.h"
#include "Orvex/GUI/IWindow.h"
#include "Orvex/Graphics/CFontManager.h"
#include "Orvex/Graphics/CSharedFont.h"

namespace Orvex::AppEngine
{

using Attributes = Containers::IConstNamedAttributes;
namespace Controls = DataModel::Controls;
namespace GUIWidgets = DataModel::GUIWidgets;

namespace
{

// The size a push button and a combo box are made with, also their default
// size in markup pixels.
constexpr int kControlWidth = 75;
constexpr int kControlHeight = 23;
// A check box is made 13 device pixels square: its default in markup pixels
// keeps it about that size at any scale.
constexpr int kCheckBoxSide = 13;

// Run when the skin is disconnected: the window outlives the skin's
// buttons, so its default-button manager must let go of them first.
class CRemoveDefaultButton final : public Core::ICommand
{
public:
    CRemoveDefaultButton(GUI::CDefaultButtonManager& manager, GUI::IButton& button)
        : m_manager(manager), m_button(button)
    {
    }
    // Removes the button through the manager captured at creation. Both are references, so the
    // window's manager and the button must still be alive when the skin is disconnected.
    void Execute() override { m_manager.RemoveButton(m_button); }

private:
    GUI::CDefaultButtonManager& m_manager;
    GUI::IButton& m_button;
};

} // namespace

// Shared last step of the native controls. The size attributes and the defaults are both in markup
// pixels and are converted together, so a default must not be given in device pixels. Each side
// falls back separately: width="100" on a button gives 100 by 23 before scaling.
bool CSkinUIElementsHandler::PlaceSystemControl(GUI::CWidget& control, const Attributes& attributes,
                                                const Core::C2DSize& defaultSize)
{
    const double scale = GetPixelScale();
    control.SetSize(Core::C2DSize(ToPixels(attributes.GetIntValue("width", defaultSize.width), scale),
                                  ToPixels(attributes.GetIntValue("height", defaultSize.height), scale)));
    return PushNativeControl(&control, attributes, Core::C2DSize(0, 0), false, false, false, true, true);
}

// Builds a push button bound to an action. The result reports the placement alone; a failed
// connection does not change it.
bool CSkinUIElementsHandler::HandleSystemActionButton(const Attributes& attributes)
{
    // Opens the element's text context first, since GetCurrentFont below reads the font from it.
    PushTextContext(attributes, false);
    auto* button = new GUIWidgets::CGUISysActionButton();
    // "action" wins over "action_id" inside the connection.
    ConnectByAttribute<Controls::CActionControl, DataModel::Objects::IConstAction>("action_id",
                                                                                   button->GetActionControl(), attributes);
    const bool isDefault = attributes.IsTrue("default_button");
    if (GUI::IWindow* window = GetStateWindow())
    {
        GUI::CDefaultButtonManager& buttons = window->GetDefaultButtonManager();
        buttons.AddButton(*button);
        // Added together with the button's entry in the manager, so that each entry has a matching
        // removal when the skin goes.
        GetSkinUI().AddAuxiliaryObject(new CRemoveDefaultButton(buttons, *button));
        // The button is added to the manager before it is made the default one.
        if (isDefault)
            buttons.SetDefaultButton(button);
    }
    else if (isDefault)
    {
        // Without a state window there is no manager to keep track of the default, so the button
        // carries the state itself.
        button->SetDefault(true);
    }
    button->SetFont(Graphics::CSharedFont(Graphics::CFontManager::GetInstance(), GetCurrentFont()));
    const bool placed = PlaceSystemControl(*button, attributes, Core::C2DSize(kControlWidth, kControlHeight));
    // Copies the action's enabled state to the native control once it is placed, so a button whose
    // action is disabled starts out disabled.
    button->SetEnabled(button->GetActionControl().IsEnabled());
    GetSkinUI().AddChildCapture(button->GetActionControl());
    return placed;
}

bool CSkinUIElementsHandler::HandleSystemParamCheckbox(const Attributes& attributes)
{
    PushTextContext(attributes, false);
    auto* box = new GUIWidgets::CGUISysParamCheckBox();
    ConnectByAttribute<Controls::CParamControl, DataModel::ICaptureParam>("param_id", box->GetControl(), attributes);
    const bool applied = ApplyParamControlAttributes(box->GetControl(), attributes);
    box->SetPushLike(attributes.IsTrue("button_style"));
    const double scale = GetPixelScale();
    // The device size is turned into markup pixels because PlaceSystemControl converts it back.
    // Passing 13 directly would scale the box a second time.
    const int side = ToMarkup(kCheckBoxSide, scale);
    // Placement stands to the left of && so that the box is placed even when its parameter
    // attributes failed. The other controls here keep the same order.
    return PlaceSystemControl(*box, attributes, Core::C2DSize(side, side)) && applied;
}

bool CSkinUIElementsHandler::HandleSystemParamDropdownList(const Attributes& attributes)
{
    PushTextContext(attributes, false);
    auto* list = new GUIWidgets::CGUISysParamDropDownList();
    ConnectByAttribute<Controls::CParamControl, DataModel::ICaptureParam>("param_id", list->GetControl(), attributes);
    // The same parameter is bound twice: the control above can change the value, while the viewer
    // reads it to make the text and has its own formatter.
    ConnectByAttribute<Controls::CParamTextViewer, DataModel::IConstCaptureParam>("param_id", list->GetTextViewer(),
                                                                                  attributes);
    const bool applied = ApplyParamControlAttributes(list->GetControl(), attributes);
    // Kept in a variable and not chained to the steps before it, so a bad attribute elsewhere does
    // not leave the list without its format.
    const bool formatted =
        GetModelFactory().SetupStringFormat(list->GetTextViewer().GetFormatter(), attributes, nullptr);
    list->SetFont(Graphics::CSharedFont(Graphics::CFontManager::GetInstance(), GetCurrentFont()));
    return PlaceSystemControl(*list, attributes, Core::C2DSize(kControlWidth, kControlHeight)) && applied &&
           formatted;
}

// Builds an edit box over a string. Font, size and placement are left to
// ApplyTextEditBoxAttributes, whose answer is the element's result.
bool CSkinUIElementsHandler::HandleTextEditBox(const Attributes& attributes)
{
    PushTextContext(attributes, false);
    auto* box = new GUIWidgets::CGUISysStringEditBox();
    ConnectByAttribute<Controls::CStringControl, DataModel::ICaptureString>("string_id", box->GetStringControl(),
                                                                            attributes);
    const bool placed = ApplyTextEditBoxAttributes(*box, attributes);
    // The capture is registered whether or not the placement succeeded.
    GetSkinUI().AddChildCapture(box->GetStringControl());
    return placed;
}

// The parameter counterpart of HandleTextEditBox. It adds a number format, set before the box is
// placed, and a failure of either step fails the element without skipping the other.
bool CSkinUIElementsHandler::HandleParamTextEditBox(const Attributes& attributes)
{
    PushTextContext(attributes, false);
    auto* box = new GUIWidgets::CGUISysParamTextEditBox();
    ConnectByAttribute<Controls::CParamTextControl, DataModel::ICaptureParam>("param_id", box->GetTextControl(),
                                                                              attributes);
    const bool formatted =
        GetModelFactory().SetupStringFormat(box->GetTextControl().GetFormatter(), attributes, nullptr);
    const bool placed = ApplyTextEditBoxAttributes(*box, attributes);
    GetSkinUI().AddChildCapture(box->GetTextControl());
    return formatted && placed;
}

} // namespace Orvex::AppEngine
