#pragma once

#include "Orvex/Audio/MIDI/CMIDIEvent.h"
#include "Orvex/Audio/MIDI/IMIDITarget.h"
#include "Orvex/Containers/TConstVectorAdapter.h"
#include "Orvex/Containers/TVectorAdapter.h"
#include "Orvex/Core/Array.h"

#include <cstdint>

namespace Orvex::Audio::MIDI
{

// Collects time-stamped events from producers, keeps them in time order and
// hands one block's worth to a consumer. The capacity's events are built at
// construction and stay built, so receiving within the capacity, sorting,
// SetTimeLimit and Advance never allocate. No lock: the owner serialises the
// producers and the consumer (audio thread).
class CBufferMIDITarget : public virtual IMIDITarget
{
public:
    using EventArray = Core::Array<CMIDIEvent>;

    explicit CBufferMIDITarget(std::int32_t capacity = 0);
    CBufferMIDITarget(const CBufferMIDITarget&) = delete;
    // Copies can-grow, sorted, the events and the array's building flag.
    CBufferMIDITarget& operator=(const CBufferMIDITarget& other);

    // False (dropping the event) when full and not allowed to grow.
    bool ReceiveEvent(const IConstMIDIEvent& event) override;
    // Keeps what fits; false when events were dropped.
    bool ReceiveEvents(const Containers::IConstVector<IConstMIDIEvent>& events) override;

    void Clear();
    void Sort();
    // Narrows the block view to the events before `time` and answers the time
    // stamp of the first event at or after it (else the last event's, 0.0 when
    // empty). A negative or NaN time opens the view to all events and answers 0.
    double SetTimeLimit(double time);
    // Drops the events before `time` and re-bases the rest onto it.
    void Advance(double time);

    const Containers::IConstVector<IConstMIDIEvent>& GetBlockEvents() const { return m_blockView; }
    Containers::IVector<IMIDIEvent>& GetEvents() { return m_fullView; }
    EventArray& GetEventArray() { return m_events; }
    const EventArray& GetEventArray() const { return m_events; }

    bool CanGrow() const { return m_canGrow; }
    bool IsSorted() const { return m_sorted; }

private:
    // Index of the first event at or after `time` (the count when none).
    std::int32_t FindFirstFrom(double time) const;

    bool m_canGrow = false;
    EventArray m_events;
    bool m_sorted = true;
    Containers::TConstVectorAdapter<CMIDIEvent, IConstMIDIEvent, EventArray> m_blockView;
    Containers::TVectorAdapter<CMIDIEvent, IMIDIEvent, EventArray> m_fullView;
};

} // namespace Orvex::Audio::MIDI
