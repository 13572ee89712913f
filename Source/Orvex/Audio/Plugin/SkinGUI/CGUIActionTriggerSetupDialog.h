#pragma once

#include "Orvex/Audio/Plugin/SkinGUI/CControlSetupDialogBase.h"

namespace Orvex::Audio::Plugin
{
class IConstMIDICCMessage;
class IMIDIActionTriggerSetting;

// The MIDI event that fires one action, edited in its own window: "Enable
// MIDI", channel 0..16, CC number and "Learn". Titled with the action's
// name. GUI thread only.
class CGUIActionTriggerSetupDialog : public CControlSetupDialogBase
{
public:
    // The setting, the source and the capture are not owned and outlive the
    // dialog; the name is copied.
    CGUIActionTriggerSetupDialog(IMIDIActionTriggerSetting& setting, IConstMIDICCMessage& source, const char* name,
                                 Core::ICapture& capture);
    ~CGUIActionTriggerSetupDialog() override;

protected:
    Core::CCharString MakeTitle() const override;
    void BuildTable(Layout::CTableLayoutCell& table) override;

private:
    Core::CCharString m_name;
};

} // namespace Orvex::Audio::Plugin
