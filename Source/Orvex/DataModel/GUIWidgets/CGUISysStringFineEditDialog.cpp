/*
 * Brackets the window's life with one capture of the string, begun in OnCreate and ended in
 * OnDestroy; without a string both steps are skipped.
 */
#include "Orvex/DataModel/GUIWidgets/CGUISysStringFineEditDialog.h"

namespace Orvex::DataModel::GUIWidgets
{

// The base receives the edit box before that member is constructed, so its constructor may keep
// the reference but not use the box.
CGUISysStringFineEditDialog::CGUISysStringFineEditDialog(ICaptureString* string)
    : CFineEditDialogBase(m_editBox), m_editBox(string), m_string(string)
{
}

CGUISysStringFineEditDialog::~CGUISysStringFineEditDialog()
{
    // OnDestroy ends the capture while the edit box still exists.
    ReleaseWindow();
}

bool CGUISysStringFineEditDialog::OnCreate(const GUI::IWindowCreateEvent& event)
{
    if (m_string != nullptr)
        m_string->BeginCapture();
    BeginWindowCreation(event);
    SetTitle(m_editBox.GetStringControl().GetInfo().GetName());
    return BuildContent();
}

void CGUISysStringFineEditDialog::OnDestroy(const GUI::IEvent&)
{
    MarkWindowGone();
    if (m_string != nullptr)
        m_string->EndCapture();
}

} // namespace Orvex::DataModel::GUIWidgets
