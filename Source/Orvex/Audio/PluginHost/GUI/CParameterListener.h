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
// Each post is a command of its own that holds the listener until the
// invoker deletes it, run or dropped unrun. A listener handed to PostDelete
// goes with the last of those holds: never while a post of it may still
// run, whatever the invoker runs at once or drops.
class CParameterListener
{
public:
    // Starts listening at once; both borrowed. The plug-in's threads reach
    // no virtual function of the listener, so a notification may arrive
    // while a derived class is still under construction.
    CParameterListener(System::IThreadInvoker* invoker, DataModel::IConstCaptureParam* watched);
    virtual ~CParameterListener();

    CParameterListener(const CParameterListener&) = delete;
    CParameterListener& operator=(const CParameterListener&) = delete;

    // Stops listening and forgets the watched parameter. Waits for a
    // notification in progress (the hosted events are locked while they
    // run), so nothing is posted once it returns; the handlers of posts
    // queued before still run.
    virtual void Disconnect();

    // The model's thread, where a hosted event's lock must not be taken:
    // nothing more is posted and the posts already queued run no handler,
    // while the listener stays connected until PostDelete. Takes no lock.
    void Silence();

    void SetEnabled(bool enabled) { m_enabled.store(enabled); }
    bool IsEnabled() const { return m_enabled.load(); }
    DataModel::IConstCaptureParam* GetWatchedParam() const { return m_watched; }
    System::IThreadInvoker* GetThreadInvoker() const { return m_invoker; }

    // The owner's end, on the model's thread: disconnects and posts the
    // release of the owner's hold behind the listener's queued posts (at
    // once without an invoker). The listener must have been made with new.
    static void PostDelete(CParameterListener* listener);

protected:
    // The model's thread.
    virtual void OnBeginCapture() {}
    virtual void OnValueChanged() {}
    virtual void OnEndCapture() {}

private:
    enum class PostKind
    {
        Begin,
        Value,
        End
    };
    class CPost;
    class CRelease;

    // The plug-in's threads.
    void PostBeginCapture();
    void PostValueChanged();
    void PostEndCapture();
    void Post(PostKind kind);
    // The model's thread.
    void Run(PostKind kind);
    void Unhold();

    DataModel::IConstCaptureParam* m_watched;
    System::IThreadInvoker* m_invoker;
    std::atomic<bool> m_enabled{true};
    std::atomic<bool> m_valuePending{false};
    // The model's thread only.
    bool m_silenced = false;
    // The owner's hold and one per post not yet deleted.
    std::atomic<int> m_holds{1};
    Core::TCommand<CParameterListener> m_beginEvent;
    Core::TCommand<CParameterListener> m_valueEvent;
    Core::TCommand<CParameterListener> m_endEvent;
};

} // namespace Orvex::Audio::PluginHost
