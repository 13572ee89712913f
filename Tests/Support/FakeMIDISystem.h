// A made-up MIDI system for the engine's tests: ports the test lists, input
// sessions it feeds and output sessions that record what was sent. Install
// one with Orvex::Audio::MIDIIO::SetMIDISystemForTests.
#pragma once

#include "Orvex/Audio/IO/TPointerListView.h"
#include "Orvex/Audio/MIDI/CMIDIEvent.h"
#include "Orvex/Audio/MIDIIO/IMIDIDevice.h"
#include "Orvex/Audio/MIDIIO/IMIDIInputSession.h"
#include "Orvex/Audio/MIDIIO/IMIDIOutputSession.h"
#include "Orvex/Audio/MIDIIO/IMIDISystem.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace OrvexTest
{

// Both directions of a fake port. Push queues an event for the reader; the
// events sent are kept in `sent`. Push and the reads lock, so a test thread
// may feed a session that the audio thread reads.
class CFakeMIDISession : public Orvex::Audio::MIDIIO::IMIDIInputSession, public Orvex::Audio::MIDIIO::IMIDIOutputSession
{
public:
    // `liveSessions` points at a counter owned by the opener, so it must outlive the session: the
    // destructor writes to it again. Null turns the counting off.
    CFakeMIDISession(const Orvex::System::ITimeProvider* clock, int* liveSessions)
        : m_clock(clock), m_liveSessions(liveSessions)
    {
        if (m_liveSessions != nullptr)
            ++*m_liveSessions;
    }
    ~CFakeMIDISession() override
    {
        if (m_liveSessions != nullptr)
            --*m_liveSessions;
    }

    void Push(const Orvex::Audio::MIDI::CMIDIEvent& event)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_waiting.push_back(event);
    }

    // Without a clock the time stands still at 0.0.
    double GetTime() const override { return m_clock != nullptr ? m_clock->GetTime() : 0.0; }
    bool HasEvents() const override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return !m_waiting.empty();
    }
    bool ReadEvent(Orvex::Audio::MIDI::IMIDIEvent& event) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_waiting.empty())
            return false;
        // The copy comes before the pop, because `front()` is a reference into the queue that the
        // pop ends.
        Copy(m_waiting.front(), event);
        m_waiting.pop_front();
        return true;
    }
    std::int32_t ReadEvents(Orvex::Containers::IVector<Orvex::Audio::MIDI::IMIDIEvent>& events) override
    {
        std::int32_t filled = 0;
        // The lock is taken per event inside ReadEvent; holding it here as well would deadlock, as
        // the mutex is not recursive. The bound is tested first, so no event is popped without a
        // slot to take it: with 5 waiting and 3 slots this answers 3 and leaves 2 queued.
        while (filled < events.GetCount() && ReadEvent(*events.GetAt(filled)))
            ++filled;
        return filled;
    }
    bool ReceiveEvent(const Orvex::Audio::MIDI::IConstMIDIEvent& event) override
    {
        // An oversized event is refused before anything is recorded, so it neither counts towards
        // a wait nor wakes one.
        if (event.GetSize() > Orvex::Audio::MIDI::CMIDIEvent::kMaxSize)
            return false;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            sent.emplace_back(event);
        }
        // Notified after the lock's scope has ended, so a woken waiter does not run straight into
        // a mutex still held here.
        m_sentChanged.notify_all();
        return true;
    }
    bool ReceiveEvents(const Orvex::Containers::IConstVector<Orvex::Audio::MIDI::IConstMIDIEvent>& events) override
    {
        bool all = true;
        // ReceiveEvent stands left of `&&` so that a refusal does not stop the rest: if the second
        // of three events is too large, the first and third are still recorded and the answer is
        // false. An empty list answers true.
        for (std::int32_t i = 0; i < events.GetCount(); ++i)
            all = ReceiveEvent(*events.GetAt(i)) && all;
        return all;
    }

    // Waits (bounded by `limit`) until at least `count` events were sent, and
    // answers a copy of them: for a sender on another thread.
    std::vector<Orvex::Audio::MIDI::CMIDIEvent> WaitForSent(std::size_t count,
                                                            std::chrono::seconds limit = std::chrono::seconds(20))
    {
        // The result of the wait is dropped, so after a timeout the copy holds fewer than `count`
        // events. It may also hold more, since the lock is free between the wait and the copy.
        WaitUntilSent(count, limit);
        std::lock_guard<std::mutex> lock(m_mutex);
        return sent;
    }

    // The same wait without the copy (allocates nothing); true when reached.
    bool WaitUntilSent(std::size_t count, std::chrono::seconds limit = std::chrono::seconds(20))
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The predicate looks at the total in `sent`, so events sent before the call count too:
        // with 2 already there, waiting for one more takes a `count` of 3. It also absorbs
        // spurious wakeups.
        return m_sentChanged.wait_for(lock, limit, [&] { return sent.size() >= count; });
    }

    // Read it directly only when no other thread sends; else WaitForSent.
    std::vector<Orvex::Audio::MIDI::CMIDIEvent> sent;

private:
    static void Copy(const Orvex::Audio::MIDI::CMIDIEvent& from, Orvex::Audio::MIDI::IMIDIEvent& to)
    {
        to.SetSize(from.GetSize());
        // Three bytes are copied whatever the size, so the target's buffer must have room for
        // three even when the message is shorter.
        for (int i = 0; i < 3; ++i)
            to.GetData()[i] = from.GetData()[i];
        to.SetTimeStamp(from.GetTimeStamp());
    }

    const Orvex::System::ITimeProvider* m_clock;
    int* m_liveSessions;
    // Guards `m_waiting` and `sent`; mutable because the const HasEvents locks it.
    mutable std::mutex m_mutex;
    std::condition_variable m_sentChanged;
    std::deque<Orvex::Audio::MIDI::CMIDIEvent> m_waiting;
};

// A port with its directions fixed at construction. Sessions are handed out as raw pointers that
// the device does not delete, so the caller must, and before the device goes, because they count
// themselves in its `liveSessions`.
class CFakeMIDIDevice : public Orvex::Audio::MIDIIO::IMIDIDevice
{
public:
    CFakeMIDIDevice(std::string name, int index, bool input, bool output)
        : m_name(std::move(name)), m_index(index), m_input(input), m_output(output)
    {
    }

    const char* GetName() const override { return m_name.c_str(); }
    const char* GetInterfaceName() const override { return "Fake"; }
    std::int32_t GetIndex() const override { return m_index; }
    bool IsInput() const override { return m_input; }
    bool IsOutput() const override { return m_output; }
    Orvex::Audio::MIDIIO::IMIDIInputSession* OpenInputSession(std::int32_t,
                                                              const Orvex::System::ITimeProvider* clock) const override
    {
        // A wrong direction and a forced failure look alike to the caller: null, with `lastInput`
        // and the live count unchanged.
        if (!m_input || failOpening)
            return nullptr;
        lastInput = new CFakeMIDISession(clock, &liveSessions);
        return lastInput;
    }
    Orvex::Audio::MIDIIO::IMIDIOutputSession* OpenOutputSession(std::int32_t, const Orvex::System::ITimeProvider* clock,
                                                                double) const override
    {
        if (!m_output || failOpening)
            return nullptr;
        lastOutput = new CFakeMIDISession(clock, &liveSessions);
        return lastOutput;
    }

    bool failOpening = false;
    // Opening an input and an output makes this 2, and deleting one makes it 1, so a test can see
    // whether every session was released. It is changed without a lock.
    mutable int liveSessions = 0;
    // The last sessions opened (valid while their owner keeps them).
    mutable CFakeMIDISession* lastInput = nullptr;
    mutable CFakeMIDISession* lastOutput = nullptr;

private:
    std::string m_name;
    int m_index;
    bool m_input;
    bool m_output;
};

class CFakeMIDISystem : public Orvex::Audio::MIDIIO::IMIDISystem
{
public:
    CFakeMIDIDevice& AddDevice(const std::string& name, bool input, bool output)
    {
        // The index is the size before the insertion, so the first device gets 0. The returned
        // reference survives later additions, as a growing vector moves only the owning pointers.
        m_devices.push_back(std::make_unique<CFakeMIDIDevice>(name, static_cast<int>(m_devices.size()), input, output));
        return *m_devices.back();
    }

    // A device of the test's own kind (its sessions may behave differently).
    template <typename TDevice>
    TDevice& AddDevice(std::unique_ptr<TDevice> device)
    {
        // Taken before the move, which leaves `device` null. The device keeps the index it was
        // built with; none is assigned here.
        TDevice& added = *device;
        m_devices.push_back(std::move(device));
        return added;
    }

    bool Initialize() override
    {
        // A repeated call changes nothing while initialized, so a device added later is not listed
        // until Terminate and another Initialize.
        if (!m_initialized)
        {
            m_all.clear();
            m_inputs.clear();
            m_outputs.clear();
            for (const auto& device : m_devices)
            {
                m_all.push_back(device.get());
                if (device->IsInput())
                    m_inputs.push_back(device.get());
                if (device->IsOutput())
                    m_outputs.push_back(device.get());
            }
            // With `initializeSucceeds` false the lists are filled all the same, but the state
            // stays uninitialized; the next call clears and rebuilds them, so no device is listed
            // twice.
            m_initialized = initializeSucceeds;
        }
        return m_initialized;
    }
    bool Terminate() override
    {
        m_initialized = false;
        // Only the lists are emptied. The devices stay owned by `m_devices`, so references from
        // AddDevice hold and a new Initialize lists them again.
        m_all.clear();
        m_inputs.clear();
        m_outputs.clear();
        return true;
    }
    bool IsInitialized() const override { return m_initialized; }
    const Orvex::Containers::IConstVector<Orvex::Audio::MIDIIO::IMIDIDevice>& GetDevices() const override
    {
        return m_allView;
    }
    const Orvex::Containers::IConstVector<Orvex::Audio::MIDIIO::IMIDIDevice>& GetInputDevices() const override
    {
        return m_inputView;
    }
    const Orvex::Containers::IConstVector<Orvex::Audio::MIDIIO::IMIDIDevice>& GetOutputDevices() const override
    {
        return m_outputView;
    }

    bool initializeSucceeds = true;

private:
    bool m_initialized = false;
    std::vector<std::unique_ptr<CFakeMIDIDevice>> m_devices;
    // These three lists borrow from `m_devices`; a device with both directions stands in all of
    // them.
    std::vector<Orvex::Audio::MIDIIO::IMIDIDevice*> m_all;
    std::vector<Orvex::Audio::MIDIIO::IMIDIDevice*> m_inputs;
    std::vector<Orvex::Audio::MIDIIO::IMIDIDevice*> m_outputs;
    // Each view is built on the address of its list, which is why the lists are cleared and
    // refilled in place.
    Orvex::Audio::IO::TPointerListView<Orvex::Audio::MIDIIO::IMIDIDevice> m_allView{&m_all};
    Orvex::Audio::IO::TPointerListView<Orvex::Audio::MIDIIO::IMIDIDevice> m_inputView{&m_inputs};
    Orvex::Audio::IO::TPointerListView<Orvex::Audio::MIDIIO::IMIDIDevice> m_outputView{&m_outputs};
};

} // namespace OrvexTest
