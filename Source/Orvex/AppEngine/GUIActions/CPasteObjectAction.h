#pragma once

#include "Orvex/AppEngine/GUIActions/CObjectActionBase.h"
#include "Orvex/AppEngine/GUIActions/CObjectDataReceiver.h"
#include "Orvex/Core/TCommand.h"

#include <cstdint>

namespace Orvex::Core
{
class IMessageLog;
}

namespace Orvex::System
{
class IClipboard;
class ITimerProvider;
} // namespace Orvex::System

namespace Orvex::AppEngine::GUIActions
{

// "PasteObject": reads the model object named by `object_id` back from the
// system clipboard; a failure shows "Could not paste data from clipboard."
// in a "Paste Error" box. When the ACTION element has an id, the action's
// "<id>.enabled" parameter follows whether the clipboard holds something to
// paste, polled every 500 ms on the model's timer service and written only
// when the clipboard's content changed. GUI thread only.
class CPasteObjectAction : public CObjectActionBase
{
public:
    static constexpr std::int32_t kPollPeriodMs = 500;

    static ICustomAction* Create(const Containers::IConstNamedAttributes& attributes, Core::IMessageLog* log);
    explicit CPasteObjectAction(const Containers::IConstNamedAttributes& attributes);
    ~CPasteObjectAction() override;

    void Execute() override;
    // True when both the object and the skin's "alive" parameter were found.
    bool Connect(IAppModelConnect& model) override;
    // Stops the poll and forgets the objects.
    void Disconnect() override;

    // The clipboard pastes come from: the system clipboard unless set (not
    // owned).
    void SetClipboard(System::IClipboard* clipboard) { m_clipboard = clipboard; }
    const CObjectDataReceiver& GetReceiver() const { return m_receiver; }

private:
    System::IClipboard& GetClipboard() const;
    void Poll();

    CObjectDataReceiver m_receiver;
    Core::CCharString m_enabledParamId;
    Core::TCommand<CPasteObjectAction> m_pollCommand;
    System::IClipboard* m_clipboard = nullptr;
    System::ITimerProvider* m_timers = nullptr;
    DataModel::ICaptureParam* m_enabledParam = nullptr;
    // Wider than the sequence number so that "never read" differs from any.
    std::int64_t m_lastSequence = -1;
};

} // namespace Orvex::AppEngine::GUIActions
