#include "Orvex/DataModel/GUIWidgets/CGUISysParamFineEditDialog.h"

#include "Orvex/DataModel/Controls/IParamControl.h"
#include "Orvex/DataModel/Objects/CParamDataToText.h"

namespace Orvex::DataModel::GUIWidgets
{

CGUISysParamFineEditDialog::CGUISysParamFineEditDialog(Controls::IParamControl& binding)
    : CFineEditDialogBase(m_editBox), m_rebindCommand(this, &CGUISysParamFineEditDialog::Rebind), m_binding(binding)
{
    m_binding.GetInfoChangedEvent().Connect(m_rebindCommand);
}

CGUISysParamFineEditDialog::~CGUISysParamFineEditDialog()
{
    m_binding.GetInfoChangedEvent().DisconnectAll(&m_rebindCommand);
    // OnDestroy ends the capture while the edit box still exists.
    ReleaseWindow();
}

void CGUISysParamFineEditDialog::Open(std::unique_ptr<CGUISysParamFineEditDialog>& slot,
                                      Controls::IParamControl& binding, Platform::Windowing::WindowHandle owner,
                                      Core::C2DPoint screenPosition)
{
    // The previous dialog goes first, ending its capture before the new one
    // begins.
    slot.reset();
    slot = std::make_unique<CGUISysParamFineEditDialog>(binding);
    slot->Show(false);
    if (!slot->Create(owner))
        return;
    slot->SetPosition(screenPosition);
    slot->SetTopMost();
    slot->Show(true);
}

void CGUISysParamFineEditDialog::Rebind()
{
    if (ICaptureParam* param = m_binding.GetParam())
        m_editBox.GetTextControl().Connect(*param);
    else
        m_editBox.GetTextControl().Disconnect();
}

bool CGUISysParamFineEditDialog::OnCreate(const GUI::IWindowCreateEvent& event)
{
    if (ICaptureParam* param = m_binding.GetParam())
        m_editBox.GetTextControl().Connect(*param);
    BeginWindowCreation(event);

    if (const IConstCaptureParam* param = m_binding.GetParam())
    {
        // The same title a skin's "{display_name}" text shows.
        const Objects::CParamDataToText title("%g", false, "{display_name}");
        char* text = nullptr;
        title.Format(*param, &text);
        const std::unique_ptr<char[]> owned(text);
        SetTitle(owned ? owned.get() : "");
    }

    // Begun before the edit box takes the focus, so the box's own capture
    // nests inside this one and the parameter sees one gesture.
    m_binding.BeginCapture();
    const bool built = BuildContent();
    if (!built)
        m_editBox.GetTextControl().Disconnect();
    return built;
}

void CGUISysParamFineEditDialog::OnDestroy(const GUI::IEvent&)
{
    MarkWindowGone();
    m_editBox.GetTextControl().Disconnect();
    m_binding.EndCapture();
}

} // namespace Orvex::DataModel::GUIWidgets
