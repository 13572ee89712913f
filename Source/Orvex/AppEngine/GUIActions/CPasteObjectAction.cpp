/*
 * Pastes the clipboard into a connected model object and keeps a parameter showing whether a paste
 * is possible. Connect gives the receiver its object before the first Poll, because CanReceive
 * relies on the type name derived from it. The timer then repeats Poll, which does its work only
 * when the clipboard's sequence number has moved.
 */
#include "Orvex/AppEngine/GUIActions/CPasteObjectAction.h"
#include "Orvex/AppEngine/GUIActions/ObjectFiles.h"

#include "Orvex/AppEngine/SkinModel/IAppModelConnect.h"
#include "Orvex/Containers/IConstNamedAttributes.h"
#include "Orvex/System/CClipboard.h"
#include "Orvex/System/ITimerProvider.h"

namespace Orvex::AppEngine::GUIActions
{

ICustomAction* CPasteObjectAction::Create(const Containers::IConstNamedAttributes& attributes, Core::IMessageLog*)
{
    return new CPasteObjectAction(attributes);
}

// The receiver is built from the base class's getters, which already hold their values because the
// base is constructed first.
CPasteObjectAction::CPasteObjectAction(const Containers::IConstNamedAttributes& attributes)
    : CObjectActionBase(attributes, "paste_context"),
      m_receiver(GetApplicativeType().GetString(), GetContext().GetString()),
      m_pollCommand(this, &CPasteObjectAction::Poll)
{
    const Core::CCharString id = ReadText(attributes, "id");
    if (!id.IsEmpty())
    {
        // An id of "paste" gives the parameter id "paste.enabled".
        m_enabledParamId = id;
        m_enabledParamId.Append(".enabled");
    }
}

CPasteObjectAction::~CPasteObjectAction()
{
    // The timer service holds the address of a member command, so the timer has to stop before the
    // members go.
    Disconnect();
}

bool CPasteObjectAction::Connect(IAppModelConnect& model)
{
    const bool found = ConnectObject(model, false);
    m_receiver.SetObject(GetObject());
    DataModel::ICaptureParam* alive = ResolveAlive(model);
    m_receiver.SetAliveParam(alive);

    if (!m_enabledParamId.IsEmpty())
    {
        Runtime::IDynamicObject* object = model.GetObject(m_enabledParamId.GetString());
        m_enabledParam = object != nullptr ? AsModelInterface<DataModel::ICaptureParam>(*object) : nullptr;
    }
    if (m_enabledParam != nullptr)
    {
        // Forces the next Poll to write. If the clipboard stood at 12 before a disconnect and
        // still does on reconnecting, the parameter would otherwise not be updated.
        m_lastSequence = -1;
        m_timers = model.GetTimerProvider();
        if (m_timers != nullptr)
            m_timers->StartTimer(kPollPeriodMs, &m_pollCommand);
        // Sets the parameter at once instead of after the first period, and is the only update
        // when there is no timer service.
        Poll();
    }
    return found && alive != nullptr;
}

void CPasteObjectAction::Disconnect()
{
    if (m_timers != nullptr)
        m_timers->StopTimer(&m_pollCommand, false);
    m_timers = nullptr;
    m_enabledParam = nullptr;
    ForgetObject();
    m_receiver.Disconnect();
}

void CPasteObjectAction::Execute()
{
    if (!m_receiver.Receive(&GetClipboard()))
        ShowErrorBox("Paste Error", "Could not paste data from clipboard.");
}

System::IClipboard& CPasteObjectAction::GetClipboard() const
{
    return m_clipboard != nullptr ? *m_clipboard : System::CClipboard::GetInstance();
}

void CPasteObjectAction::Poll()
{
    if (m_enabledParam == nullptr)
        return;
    System::IClipboard& clipboard = GetClipboard();
    const std::int64_t sequence = clipboard.GetSequenceNumber();
    if (sequence == m_lastSequence)
        return;
    // Stored before the test, so a refused content is not examined again until the clipboard
    // changes.
    m_lastSequence = sequence;
    const bool wasCaptured = m_enabledParam->IsCaptured();
    m_enabledParam->BeginCapture();
    m_enabledParam->SetValue(m_receiver.CanReceive(&clipboard) ? 1.0 : 0.0);
    // A capture that was already open on entry is left open for whoever began it.
    if (!wasCaptured)
        m_enabledParam->EndCapture();
}

} // namespace Orvex::AppEngine::GUIActions
