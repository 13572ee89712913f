/*
 * Shows a model string and lets the mouse edit or reset it. A single or a double click, depending
 * on one flag, opens an edit window on the viewer's binding, and a right press writes the default
 * text. The mouse handler owns the window, so at most one exists per field.
 */
#include "Orvex/DataModel/GUIWidgets/CGUIStringEditableViewer.h"

#include "Orvex/DataModel/Objects/IConstStringInfo.h"
#include "Orvex/GUI/IMouseEvent.h"

namespace Orvex::DataModel::GUIWidgets
{

CGUIStringEditableViewer::CGUIStringEditableViewer(ICaptureString* string, bool transparentBackground,
                                                   bool autoSize)
    : TTextViewerWidget(string, autoSize), m_mouseEvents(&CLightWidget::GetMouseHandler(), *this)
{
    GetTextDrawer().SetTransparentBackground(transparentBackground);
    SetMouseSensitive(true);
}

// The open window goes with the field, before the binding it edits.
CGUIStringEditableViewer::~CGUIStringEditableViewer() = default;

void CGUIStringEditableViewer::CMouseEvents::OpenEditor(const GUI::IMouseEvent& event)
{
    // The previous window ends its capture before the next one begins.
    m_dialog.reset();
    m_dialog = std::make_unique<CGUISysStringFineEditDialog>(&m_owner.GetViewer());
    // Kept hidden until it has been created and placed, so it does not appear elsewhere first. If
    // creation fails, the dialog object stays held until the next opening or destruction.
    m_dialog->Show(false);
    if (!m_dialog->Create(m_owner.GetRootHandle()))
        return;
    const Core::C2DPoint origin = m_owner.GetScreenPosition();
    const Core::C2DPoint at = event.GetPosition();
    // The click position is relative to the widget: a widget at (100, 50) clicked at (12, 8) puts
    // the window at (112, 58).
    m_dialog->SetPosition(Core::C2DPoint(origin.x + at.x, origin.y + at.y));
    m_dialog->SetTopMost();
    m_dialog->Show(true);
}

void CGUIStringEditableViewer::CMouseEvents::OnLeftClick(const GUI::IMouseEvent& event)
{
    if (m_editOnClick)
        OpenEditor(event);
    CMouseTarget::OnLeftClick(event);
}

void CGUIStringEditableViewer::CMouseEvents::OnLeftDoubleClick(const GUI::IMouseEvent& event)
{
    // The opposite test to OnLeftClick, so one flag value never opens the window from both
    // gestures. The event is passed on either way.
    if (!m_editOnClick)
        OpenEditor(event);
    CMouseTarget::OnLeftDoubleClick(event);
}

void CGUIStringEditableViewer::CMouseEvents::OnRightButtonDown(const GUI::IMouseEvent&)
{
    Controls::CStringControl& binding = m_owner.GetViewer();
    const char* const fallback = binding.GetInfo().GetDefault();
    binding.BeginCapture();
    // A null default is replaced here, so SetValue gets a valid pointer. The capture around it
    // makes the reset one edit.
    binding.SetValue(fallback != nullptr ? fallback : "");
    binding.EndCapture();
}

} // namespace Orvex::DataModel::GUIWidgets
