#pragma once

#include "Orvex/Audio/Plugin/SkinGUI/CControlSetupDialogBase.h"

namespace Orvex::Audio::Plugin
{
class IConstMIDICCMessage;
class IMIDICCSetting;

// The MIDI and automation mapping of one parameter control, edited in its own
// window: "Enable Autom." (output parameters only), "Enable MIDI", channel
// (0..16 for inputs, 1..16 for outputs), CC number, "Learn", the response
// curve and the value range in the parameter's own units. GUI thread only.
class CGUIControlSetupDialog : public CControlSetupDialogBase
{
public:
    // None is owned: the setting, the source, the description and the
    // capture outlive the dialog.
    CGUIControlSetupDialog(IMIDICCSetting& setting, IConstMIDICCMessage& source,
                           const DataModel::Objects::IConstParamInfo& info, Core::ICapture& capture, bool output);
    ~CGUIControlSetupDialog() override;

protected:
    Core::CCharString MakeTitle() const override;
    void BuildTable(Layout::CTableLayoutCell& table) override;

private:
    const DataModel::Objects::IConstParamInfo& m_info;
    bool m_output;
};

} // namespace Orvex::Audio::Plugin
