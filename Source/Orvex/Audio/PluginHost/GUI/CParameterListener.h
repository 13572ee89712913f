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
// posted.
//
// Each queued post holds the listener, as its owner does: a listener
// handed to Release is deleted when the last of its posts has run, on
// whichever invoker and in whatever order they run, and never while one is
// still queued. A post the invoker drops unrun keeps it (a leak, never a
// use after free).
class CParameterListener
{
public:
    // Starts listening at once; both borrowed. What the plug-in's threads
    // reach is complete before the first notification can arrive: they call
    // no virtual function, so a derived class may still be under
    // construction.
    CParameterListener(System::IThreadInvoker* invoker, DataModel::IConstCaptureParam* watched);
    virtual ~CParameterListener();

    CParameterListener(const CParameterListener&) = delete;
    CParameterListener& operator=(const CParameterListener&) = delete;

    // Stops listening and forgets the watched parameter. Waits for a
    // notification in progress (the hosted events are locked while they
    // run), so nothing is posted once it returns. Handlers of posts queued
    // before still run.
    virtual void Disconnect();

    void SetEnabled(bool enabled) { m_enabled.store(enabled); }
    bool IsEnabled() const { return m_enabled.load(); }
    DataModel::IConstCaptureParam* GetWatchedParam() const { return m_watched; }
    System::IThreadInvoker* GetThreadInvoker() const { return m_invoker; }

    // The owner's end: disconnects, then deletes the listener at once when
    // nothing of it is queued, else after its last queued post has run.
    // Model's thread; the listener must have been made with new.
    static void Release(CParameterListener* listener);

protected:
    // The model's thread.
    virtual void OnBeginCapture() {}
    virtual void OnValueChanged() {}
    virtual void OnEndCapture() {}

private:
    // The plug-in's threads.
    void PostBeginCapture();
    void PostValueChanged();
    void PostEndCapture();
    // False when the invoker refused the command.
    bool Post(Core::ICommand& command);
    // The model's thread: the posted commands.
    void RunBeginCapture();
    void RunValueChanged();
    void RunEndCapture();
    void Unhold();

    DataModel::IConstCaptureParam* m_watched;
    System::IThreadInvoker* m_invoker;
    std::atomic<bool> m_enabled{true};
    std::atomic<bool> m_valuePending{false};
    // The owner's hold and one per queued post.
    std::atomic<int> m_holds{1};
    Core::TCommand<CParameterListener> m_beginEvent;
    Core::TCommand<CParameterListener> m_valueEvent;
    Core::TCommand<CParameterListener> m_endEvent;
    Core::TCommand<CParameterListener> m_postedBegin;
    Core::TCommand<CParameterListener> m_postedValue;
    Core::TCommand<CParameterListener> m_postedEnd;
};

} // namespace Orvex::Audio::PluginHost
