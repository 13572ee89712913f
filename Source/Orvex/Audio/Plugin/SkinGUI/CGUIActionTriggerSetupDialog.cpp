/*
 * Builds the window that edits the MIDI event behind one action. The constructor ties a learner
 * and a set of parameters to the setting, and the two overrides supply the title and a table with
 * one header row above one row of controls. The parameters come first because the controls in the
 * table show them.
 */
#include "Orvex/Audio/Plugin/SkinGUI/CGUIActionTriggerSetupDialog.h"

#include "Orvex/Audio/Plugin/IMIDIActionTriggerSetting.h"
#include "Orvex/Audio/Plugin/SkinGUI/CMIDITriggerLearner.h"
#include "Orvex/Layout/CTableLayoutCell.h"

namespace Orvex::Audio::Plugin
{

CGUIActionTriggerSetupDialog::CGUIActionTriggerSetupDialog(IMIDIActionTriggerSetting& setting,
                                                           IConstMIDICCMessage& source, const char* name,
                                                           Core::ICapture& capture)
    : CControlSetupDialogBase(capture), m_name(name != nullptr ? name : "")
{
    SetLearner(std::make_unique<CMIDITriggerLearner>(source, setting, false));
    // The 0 is the lowest channel offered, in step with the (0-16) in the column header.
    AddEventParams(setting, 0);
    AddLearnParam();
}

CGUIActionTriggerSetupDialog::~CGUIActionTriggerSetupDialog()
{
    // The controls go while the parameters they show still exist.
    DestroyNative();
}

Core::CCharString CGUIActionTriggerSetupDialog::MakeTitle() const
{
    // A name of Play gives "Play" - MIDI Control Settings. A null name was stored as empty, which
    // leaves just the two quotes in front.
    Core::CCharString title("\"");
    title.Append(m_name);
    title.Append("\" - MIDI Control Settings");
    return title;
}

void CGUIActionTriggerSetupDialog::BuildTable(Layout::CTableLayoutCell& table)
{
    table.AddRow(Layout::CTableLayoutCell::CRowOptions());
    AddEventHeaders(table, "(0-16)");
    AddEmpty(table);
    table.AddRow(Layout::CTableLayoutCell::CRowOptions());
    AddEventControls(table);
    AddEmpty(table);
    AddEmpty(table);
}

} // namespace Orvex::Audio::Plugin
