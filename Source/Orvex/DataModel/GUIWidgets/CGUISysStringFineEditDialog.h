#pragma once

#include "Orvex/DataModel/GUIWidgets/CFineEditDialogBase.h"
#include "Orvex/DataModel/GUIWidgets/CGUISysStringEditBox.h"

namespace Orvex::DataModel::GUIWidgets
{

// A small tool window holding one edit box over a model string, so that a
// string a skin only shows can be typed. It holds a capture of the string
// while its window exists, and closes itself as every fine-edit dialog does
// (CFineEditDialogBase). The object outlives its window; its owner deletes
// it before opening the next one. GUI thread only.
class CGUISysStringFineEditDialog : public CFineEditDialogBase
{
public:
    // The string is not owned and must outlive the dialog.
    explicit CGUISysStringFineEditDialog(ICaptureString* string);
    ~CGUISysStringFineEditDialog() override;

    CGUISysStringEditBox& GetEditBox() { return m_editBox; }

    bool OnCreate(const GUI::IWindowCreateEvent& event) override;
    // Ends the capture begun at creation; not passed on.
    void OnDestroy(const GUI::IEvent& event) override;

private:
    CGUISysStringEditBox m_editBox;
    ICaptureString* m_string;
};

} // namespace Orvex::DataModel::GUIWidgets
