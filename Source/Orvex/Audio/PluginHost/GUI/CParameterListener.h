#pragma once

#include "Orvex/Core/ICommand.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/DataModel/ParamCaptureKind.h"

#include <atomic>

namespace Orvex::System
{
class IThreadInvoker;
}

namespace Orvex::Audio::PluginHost
{

// Watches one hosted parameter, whose gestures and value changes come from
// the plug-in's threads, and runs the handlers on the model's thread: every
// notification is posted to the invoker without waiting. Value changes
// merge: at most one is queued at a time (its handler reads the current
// value); begin and end posts keep their order. While disabled nothing is
// posted. A listener that may still have posts queued is deleted by a
// command posted behind them (PostDelete).
class CParameterListener
{
public:
    // Starts listening at once; both borrowed.
    CParameterListener(System::IThreadInvoker* invoker, DataModel::IConstCaptureParam* watched);
    virtual ~CParameterListener();

    CParameterListener(const CParameterListener&) = delete;
    CParameterListener& operator=(const CParameterListener&) = delete;

    // Stops listening and forgets the watched parameter.
    virtual void Disconnect();

    void SetEnabled(bool enabled) { m_enabled.store(enabled); }
    bool IsEnabled() const { return m_enabled.load(); }
    DataModel::IConstCaptureParam* GetWatchedParam() const { return m_watched; }
    System::IThreadInvoker* GetThreadInvoker() const { return m_invoker; }

    // Deletes the listener by a command posted behind its queued posts; at
    // once without an invoker. Disconnect first.
    static void PostDelete(CParameterListener* listener);

protected:
    // The plug-in's thread.
    virtual void PostBeginCapture();
    virtual void PostValueChanged();
    virtual void PostEndCapture();
    // The model's thread.
    virtual void OnBeginCapture() {}
    virtual void OnValueChanged() {}
    virtual void OnEndCapture() {}

private:
    void Post(Core::ICommand& command);
    void RunValueChanged();

    DataModel::IConstCaptureParam* m_watched;
    Core::TCommand<CParameterListener> m_beginEvent;
    Core::TCommand<CParameterListener> m_valueEvent;
    Core::TCommand<CParameterListener> m_endEvent;
    Core::TCommand<CParameterListener> m_postedBegin;
    Core::TCommand<CParameterListener> m_postedValue;
    Core::TCommand<CParameterListener> m_postedEnd;
    System::IThreadInvoker* m_invoker;
    std::atomic<bool> m_enabled{true};
    std::atomic<bool> m_valuePending{false};
};

} // namespace Orvex::Audio::PluginHost
