#pragma once

#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/GUIWidgets/CFineEditDialogBase.h"
#include "Orvex/DataModel/GUIWidgets/CGUISysParamTextEditBox.h"

#include <memory>

namespace Orvex::DataModel::Controls
{
class IParamControl;
}

namespace Orvex::DataModel::GUIWidgets
{

// The window in which a knob's or pad's value is typed: one parameter text
// edit box over the parameter of the control's value binding, following the
// binding when it is reconnected to another parameter. The binding's capture
// spans the window's life, however it closes; the edit box's own capture
// around its focus nests inside. Titled with the parameter's "display_name"
// metadata, else its name. GUI thread only.
class CGUISysParamFineEditDialog : public CFineEditDialogBase
{
public:
    // The binding is not owned and must outlive the dialog.
    explicit CGUISysParamFineEditDialog(Controls::IParamControl& binding);
    ~CGUISysParamFineEditDialog() override;

    // What a knob or pad does on a double click or the key E: deletes the
    // dialog in the slot, then opens a new one for the binding, owned by the
    // control's top-level window, at a screen position, on top.
    static void Open(std::unique_ptr<CGUISysParamFineEditDialog>& slot, Controls::IParamControl& binding,
                     Platform::Windowing::WindowHandle owner, Core::C2DPoint screenPosition);

    CGUISysParamTextEditBox& GetEditBox() { return m_editBox; }

    bool OnCreate(const GUI::IWindowCreateEvent& event) override;
    // Ends the binding's capture begun at creation; not passed on.
    void OnDestroy(const GUI::IEvent& event) override;

private:
    // Points the edit box at the binding's current parameter, or at none.
    void Rebind();

    CGUISysParamTextEditBox m_editBox;
    Core::TCommand<CGUISysParamFineEditDialog> m_rebindCommand;
    Controls::IParamControl& m_binding;
};

} // namespace Orvex::DataModel::GUIWidgets
