/*
 * Shows one network device's settings in a modal window whose layout is the skin text below. Run
 * builds the dialog hidden; creating the window loads the skin and copies the device's values into
 * the skin's model, and destroying it copies them back. Between those two copies the edits live in
 * the model alone. A model parameter named "dirty", raised by the skin's own trigger and lowered
 * after the fill and by Cancel, decides whether the device is written at all.
 */
#include "Common/OrvexExt/StandAlonePlugin/Audio/IO/CNetworkAudioDevicePrefsDialog.h"

#include "Orvex/Audio/IO/CNetworkAudioDevice.h"
#include "Orvex/DataModel/AppEngine/ISkinModel.h"
#include "Orvex/DataModel/ParamCaptureKind.h"
#include "Orvex/DataModel/StringCaptureKind.h"
#include "Orvex/GUI/CWidgetBase.h"
#include "Orvex/GUI/WindowHelpers.h"
#include "Orvex/Runtime/IDynamicObject.h"
#include "Orvex/Runtime/IDynamicObjectsDictionary.h"
#include "Orvex/Runtime/TTypeTraits.h"

#include <cmath>
#include <cstdint>

namespace Orvex::Audio::IO
{

namespace
{

// The ids are the contract with FillFromDevice and WriteToDevice, which look values up by the same
// strings and skip an id they do not find, so rename them in both places. An enumeration's value
// is the position in enum_values: for a scope, "Local Host" is 0 and "Network" is 1, which is why
// the last link shows the hostname row at x==1. Cancel clears "dirty" before it closes the window,
// while Apply leaves it as the edits made it. A new setting also needs its value_changed event in
// the trigger, or editing it alone would not be saved.
constexpr const char kSkin[] = R"(<SKIN transparent="true" h_margin="20" v_margin="10" spacing="10" width="320" name="Linkbay Slave Settings">
  <PARAM id="dirty" type="boolean" default="0"/>
  <STRING id="nickname" default="Audio/MIDI server"/>
  <PARAM id="rcv_scope" type="enumeration" enum_values="Local Host;Network"/>
  <PARAM id="rcv_port" type="integer" min="0" max="65535" value_format=".0" default="8080"/>
  <PARAM id="rcv_resampling_quality" type="enumeration" enum_values="Fast;Medium;Best"/>
  <PARAM id="send_enabled" type="enumeration" enum_values="Disabled;Enabled"/>
  <PARAM id="send_scope" type="enumeration" enum_values="Local Host;Network"/>
  <PARAM id="send_port" type="integer" min="0" max="65535" value_format=".0" default="8081"/>
  <STRING id="send_hostname" default="localhost"/>
  <ACTION id="dirtify" type="Script" script="dirty=1.0" requires="dirty"/>
  <ACTION id="Cancel" type="Script" name="Cancel" script="dirty=0.0;CloseWindow();" requires="dirty;CloseWindow"/>
  <ACTION id="Apply" type="Script" name="Ok" script="CloseWindow();" requires="CloseWindow"/>
  <ACTION_TRIGGER event_ids="nickname.value_changed;rcv_scope.value_changed;rcv_port.value_changed;rcv_resampling_quality.value_changed;send_scope.value_changed;send_port.value_changed;send_hostname.value_changed;send_enabled.value_changed" condition_formula="dirty==0.0" action_id="dirtify"/>
  <DEFINE>
    <CUS_TEXT base_type="TEXT" width="35%" text_h_align="left"/>
  </DEFINE>
  <ROW width="100%">
    <CUS_TEXT value="Display Name:"/>
    <TEXT_EDIT_BOX string_id="nickname" flex="1"/>
  </ROW>
  <COLUMN width="100%" spacing="5">
    <TEXT value="RECEIVE FROM" font_weight="bold" text_h_align="left" width="100%"/>
    <ROW width="100%">
      <CUS_TEXT value="Scope:"/>
      <SYSTEM_PARAM_DROPDOWN_LIST param_id="rcv_scope" flex="1"/>
    </ROW>
    <ROW width="100%">
      <CUS_TEXT value="Port:"/>
      <PARAM_TEXT_EDIT_BOX param_id="rcv_port" content="{text_value}" flex="1"/>
    </ROW>
    <ROW width="100%">
      <CUS_TEXT value="Resampling:"/>
      <SYSTEM_PARAM_DROPDOWN_LIST param_id="rcv_resampling_quality" flex="1"/>
    </ROW>
  </COLUMN>
  <COLUMN width="100%" spacing="5">
    <ROW h_align="left" spacing="5">
      <SYSTEM_PARAM_CHECKBOX param_id="send_enabled"/>
      <LAYER_STACK>
        <TEXT value="SEND TO" font_weight="bold" text_h_align="left"/>
        <INVISIBLE_PARAM_BUTTON param_id="send_enabled" width="100%" height="100%"/>
      </LAYER_STACK>
    </ROW>
    <COLUMN id="send_to_cell" width="100%" spacing="5">
      <ROW width="100%">
        <CUS_TEXT value="Scope:"/>
        <SYSTEM_PARAM_DROPDOWN_LIST param_id="send_scope" flex="1"/>
      </ROW>
      <ROW id="send_hostname_cell" width="100%" display="false">
        <CUS_TEXT value="Hostname/IP:"/>
        <TEXT_EDIT_BOX string_id="send_hostname" flex="1"/>
      </ROW>
      <ROW width="100%">
        <CUS_TEXT value="Port:"/>
        <PARAM_TEXT_EDIT_BOX param_id="send_port" content="{text_value}" flex="1"/>
      </ROW>
    </COLUMN>
  </COLUMN>
  <ROW spacing="5">
    <SYSTEM_ACTION_BUTTON action_id="Cancel"/>
    <SYSTEM_ACTION_BUTTON action_id="Apply" default_button="true"/>
  </ROW>
  <PARAM_LINK from="send_enabled" to="send_to_cell.display" formula="x!=0"/>
  <PARAM_LINK from="send_scope" to="send_hostname_cell.display" formula="x==1"/>
</SKIN>)";

// Null when the model has no object of that id. Otherwise the object is asked for the interface by
// T's GUID, and the cast relies on the answer pointing to a T. Callers test the result before they
// use it.
template <typename T>
T* Find(AppEngine::ISkinModel& model, const char* id)
{
    Runtime::IDynamicObject* object = model.GetObjectsDictionary().GetObject(id);
    return object != nullptr ? static_cast<T*>(object->GetObject(Runtime::TTypeTraits<T>::GetGUID())) : nullptr;
}

// The dialog of the innermost Run. It has no lock, because the dialog belongs to the GUI thread.
CNetworkAudioDevicePrefsDialog* g_open = nullptr;

std::int32_t Rounded(double value)
{
    return static_cast<std::int32_t>(std::lround(value));
}

} // namespace

CNetworkAudioDevicePrefsDialog::CNetworkAudioDevicePrefsDialog(CNetworkAudioDevice& device)
    : m_device(device), m_closedByUserCommand(this, &CNetworkAudioDevicePrefsDialog::OnClosedByUser)
{
    // The command sets m_cancelled, which OnDestroy checks before it writes anything back.
    GetClosedByUserEvent().Connect(m_closedByUserCommand);
}

CNetworkAudioDevicePrefsDialog::~CNetworkAudioDevicePrefsDialog()
{
    // The native window goes while this object is still whole, so that an OnDestroy it causes
    // reaches the override here; from the base destructor a virtual call no longer would.
    DestroyNative();
    GetClosedByUserEvent().DisconnectAll(&m_closedByUserCommand);
}

CNetworkAudioDevicePrefsDialog* CNetworkAudioDevicePrefsDialog::GetOpen()
{
    return g_open;
}

const char* CNetworkAudioDevicePrefsDialog::GetSkinText()
{
    return kSkin;
}

void CNetworkAudioDevicePrefsDialog::Run(CNetworkAudioDevice& device, Platform::Windowing::WindowHandle parent)
{
    // A local object, so each way out, a failed Create included, runs the destructor and destroys
    // the native window.
    CNetworkAudioDevicePrefsDialog dialog(device);
    // Kept hidden until it is topmost and centred, so that it does not appear in one place and
    // jump to another.
    dialog.Show(false);
    if (!dialog.Create(parent))
        return;
    dialog.SetTopMost();
    GUI::CenterWindow(dialog.GetNativeHandle());
    dialog.Show(true);
    // The earlier pointer is put back afterwards: a dialog run from within another one's modal
    // loop leaves GetOpen naming the outer one again, and the outermost leaves null.
    CNetworkAudioDevicePrefsDialog* const outer = g_open;
    g_open = &dialog;
    dialog.DoModal(true);
    g_open = outer;
}

bool CNetworkAudioDevicePrefsDialog::Create(Platform::Windowing::WindowHandle owner)
{
    return CreateGenericWindow(owner, kToolWindow | kSystemMenu);
}

bool CNetworkAudioDevicePrefsDialog::OnCreate(const GUI::IWindowCreateEvent& event)
{
    // Reset for each window made, or a cancel in an earlier one would keep this one's edits from
    // being written.
    m_cancelled = false;
    GUI::CWidgetBase* content = BeginCreation(event, "Network Device Settings");
    if (content == nullptr)
        return false;
    AppEngine::CGUISkinWidget& skin = GetSkinWidget();
    // Loading comes before the title and the fill, since the title is the skin's name and the fill
    // writes into the loaded model.
    if (!skin.LoadSkinText(kSkin, 1.0))
        return false;
    SetTitle(skin.GetName());
    // Filled before ShowSkin, so the controls first appear with the device's values rather than
    // the skin's defaults.
    FillFromDevice();
    return ShowSkin(*content);
}

void CNetworkAudioDevicePrefsDialog::FillFromDevice()
{
    AppEngine::ISkinModel& model = GetSkinWidget().GetDocument().GetModel();
    const auto set = [&model](const char* id, double value) {
        if (auto* param = Find<DataModel::ICaptureParam>(model, id))
            param->SetValue(value);
    };
    const auto text = [&model](const char* id, const char* value) {
        if (auto* string = Find<DataModel::ICaptureString>(model, id))
            string->SetValue(value);
    };
    // The device speaks of "local" as true, the skin lists it first as 0, so the two scopes are
    // turned round here and turned back in WriteToDevice.
    text("nickname", m_device.GetDisplayName());
    set("rcv_scope", m_device.IsLocalServer() ? 0.0 : 1.0);
    set("rcv_port", m_device.GetServerPort());
    set("rcv_resampling_quality", m_device.GetServerResamplingQuality());
    set("send_enabled", m_device.IsClientEnabled() ? 1.0 : 0.0);
    set("send_scope", m_device.IsLocalClient() ? 0.0 : 1.0);
    set("send_port", m_device.GetClientPort());
    text("send_hostname", m_device.GetClientHostName());
    // The writes above ran "dirtify".
    set("dirty", 0.0);
}

// Saving hangs on the window's end, not on the Ok button's script. The Cancel button can pass the
// test below too: its script has set "dirty" to 0, and that is what stops WriteToDevice. A skin
// that did not load has no values to read, so nothing is written then.
void CNetworkAudioDevicePrefsDialog::OnDestroy(const GUI::IEvent& event)
{
    // Escape cancels: only the two buttons end the dialog with a decision.
    if (!m_cancelled && !m_closedByUser && GetSkinWidget().IsLoaded())
        WriteToDevice();
    // The base class comes last, so that the model is read before the base does its own teardown.
    CSkinDialog::OnDestroy(event);
}

void CNetworkAudioDevicePrefsDialog::WriteToDevice()
{
    AppEngine::ISkinModel& model = GetSkinWidget().GetDocument().GetModel();
    const DataModel::ICaptureParam* dirty = Find<DataModel::ICaptureParam>(model, "dirty");
    // The exact comparison holds because the parameter is only set to 0.0 or 1.0 here and in the
    // skin. If the parameter is not found, the values are written.
    if (dirty != nullptr && dirty->GetValue() == 0.0)
        return;
    // A value whose id is not found is left out, so the device keeps that setting as it was.
    const auto param = [&model](const char* id, auto write) {
        if (const auto* object = Find<DataModel::ICaptureParam>(model, id))
            write(Rounded(object->GetValue()));
    };
    const auto string = [&model](const char* id, auto write) {
        if (const auto* object = Find<DataModel::ICaptureString>(model, id))
            write(object->GetValue());
    };
    CNetworkAudioDevice& d = m_device;
    string("nickname", [&d](const char* value) { d.SetDisplayName(value); });
    param("rcv_scope", [&d](std::int32_t value) { d.SetLocalServer(value == 0); });
    param("rcv_port", [&d](std::int32_t value) { d.SetServerPort(value); });
    param("rcv_resampling_quality", [&d](std::int32_t value) { d.SetServerResamplingQuality(value); });
    param("send_enabled", [&d](std::int32_t value) { d.SetClientEnabled(value != 0); });
    param("send_scope", [&d](std::int32_t value) { d.SetLocalClient(value == 0); });
    param("send_port", [&d](std::int32_t value) { d.SetClientPort(value); });
    string("send_hostname", [&d](const char* value) { d.SetClientHostName(value); });
    // Sent once, after all eight setters, so that whoever listens finds the complete new settings.
    d.NotifySettingsChanged();
}

} // namespace Orvex::Audio::IO
