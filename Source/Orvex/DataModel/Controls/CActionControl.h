#pragma once

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/IConstEnable.h"
#include "Orvex/Core/IDisconnect.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/Core/CCapture.h"
#include "Orvex/DataModel/Core/TIConnect.h"

namespace Orvex::DataModel::Objects
{
class IConstAction;
}

namespace Orvex::DataModel::Controls
{

// The binding of action buttons: the pressed action, its enabled state and
// description followed through events of the control's own, and a capture of
// the control's own (never forwarded to the action). Connecting notifies the
// action-changed event, the enabled-changed event when the state moved and
// the description-changed event; disconnecting notifies nothing. An open
// capture is ended when the control moves to another action, is disconnected
// or is destroyed. The action is not owned. GUI thread only.
class CActionControl : public Core::CCapture,
                       public virtual Core::TIConnect<Objects::IConstAction>,
                       public virtual Core::IConstEnable,
                       public virtual Core::IDisconnect
{
public:
    explicit CActionControl(Objects::IConstAction* action = nullptr);
    ~CActionControl() override;

    CActionControl(const CActionControl&) = delete;
    CActionControl& operator=(const CActionControl&) = delete;

    void Connect(Objects::IConstAction& action) override { Bind(&action); }
    void Disconnect() override { Bind(nullptr); }

    Objects::IConstAction* GetAction() const { return m_action; }
    // False without an action.
    bool IsEnabled() const override;
    Core::IEventProvider& GetEnabledChangedEvent() const override { return m_enabledChangedEvent; }
    Core::IEventProvider& GetActionChangedEvent() const { return m_actionChangedEvent; }
    Core::IEventProvider& GetDescriptionChangedEvent() const { return m_descriptionChangedEvent; }

private:
    void Bind(Objects::IConstAction* action);
    void ConnectRelays(bool connect);
    void OnEnabledChanged() { m_enabledChangedEvent.Notify(); }
    void OnDescriptionChanged() { m_descriptionChangedEvent.Notify(); }

    Core::TCommand<CActionControl> m_enabledRelay;
    Core::TCommand<CActionControl> m_descriptionRelay;
    Objects::IConstAction* m_action = nullptr;
    mutable Core::CEventProvider m_actionChangedEvent;
    mutable Core::CEventProvider m_enabledChangedEvent;
    mutable Core::CEventProvider m_descriptionChangedEvent;
};

} // namespace Orvex::DataModel::Controls
