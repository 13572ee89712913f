// Stable in-place merge sort of MIDI events with a fixed stack cache. Runs are
// sorted by insertion, then merged bottom-up; a merge whose shorter side fits
// the cache goes through it, a longer one is split by rotation until its parts
// fit. Nothing touches the heap, so it may run on the audio thread.
#include "Orvex/Audio/MIDI/CMIDIEvent.h"
#include "Orvex/Audio/MIDI/MIDIEventFields.h"

#include <algorithm>

namespace Orvex::Audio::MIDI
{

namespace
{

constexpr std::int32_t kRunLength = 16;

// Strictly less, so equal times never count as out of order; the stability of the whole sort rests
// on this.
bool Before(const CMIDIEvent& a, const CMIDIEvent& b)
{
    return a.GetTimeStamp() < b.GetTimeStamp();
}

void InsertionSort(CMIDIEvent* first, std::int32_t count)
{
    for (std::int32_t i = 1; i < count; ++i)
    {
        if (!Before(first[i], first[i - 1]))
            continue;
        // Copied out first because the shifting below overwrites its slot.
        CMIDIEvent moving(first[i]);
        std::int32_t j = i;
        while (j > 0 && Before(moving, first[j - 1]))
        {
            first[j] = first[j - 1];
            --j;
        }
        first[j] = moving;
    }
}

template <std::int32_t CacheSize>
class CMerger
{
public:
    // Merges the sorted runs [lo, mid) and [mid, hi).
    void Merge(CMIDIEvent* data, std::int32_t lo, std::int32_t mid, std::int32_t hi)
    {
        // Leaves at once when a side is empty or the runs already follow each other in order, the
        // usual case for events that arrive nearly sorted.
        if (lo >= mid || mid >= hi || !Before(data[mid], data[mid - 1]))
            return;
        const std::int32_t lengthA = mid - lo;
        const std::int32_t lengthB = hi - mid;
        if (lengthA <= CacheSize)
        {
            MergeForward(data, lo, mid, hi);
            return;
        }
        if (lengthB <= CacheSize)
        {
            MergeBackward(data, lo, mid, hi);
            return;
        }
        std::int32_t cutA;
        std::int32_t cutB;
        // Halves the longer run and finds the matching cut in the other by binary search.
        // lower_bound leaves right-hand events of equal time behind the left one, and upper_bound
        // leaves equal left-hand events in front, so ties keep their order.
        if (lengthA >= lengthB)
        {
            cutA = lo + lengthA / 2;
            cutB = static_cast<std::int32_t>(std::lower_bound(data + mid, data + hi, data[cutA], Before) - data);
        }
        else
        {
            cutB = mid + lengthB / 2;
            cutA = static_cast<std::int32_t>(std::upper_bound(data + lo, data + mid, data[cutB], Before) - data);
        }
        // Swaps the blocks [cutA, mid) and [mid, cutB), after which nothing before newMid belongs
        // behind it. With a cache of 512, lo 0, mid 1024, hi 2048 and cutB found at 1424, cutA is
        // 512 and newMid 912; both remaining merges then have a left side of 512, which fits.
        std::rotate(data + cutA, data + mid, data + cutB);
        const std::int32_t newMid = cutA + (cutB - mid);
        Merge(data, lo, cutA, newMid);
        Merge(data, newMid, cutB, hi);
    }

private:
    void MergeForward(CMIDIEvent* data, std::int32_t lo, std::int32_t mid, std::int32_t hi)
    {
        const std::int32_t lengthA = mid - lo;
        std::copy(data + lo, data + mid, m_cache);
        std::int32_t a = 0;
        std::int32_t b = mid;
        std::int32_t out = lo;
        // A tie takes the cached left event first. The write position cannot pass b, since the gap
        // between them equals the number of cached events still to place.
        while (a < lengthA && b < hi)
            data[out++] = Before(data[b], m_cache[a]) ? data[b++] : m_cache[a++];
        // Right-hand events left over are already in place, so only the cache needs emptying.
        while (a < lengthA)
            data[out++] = m_cache[a++];
    }

    // Mirror of MergeForward for a short right run: it fills from the back, so left events are not
    // overwritten before they are read. On a tie the cached right event goes to the rear slot
    // first.
    void MergeBackward(CMIDIEvent* data, std::int32_t lo, std::int32_t mid, std::int32_t hi)
    {
        const std::int32_t lengthB = hi - mid;
        std::copy(data + mid, data + hi, m_cache);
        std::int32_t a = mid - 1;
        std::int32_t b = lengthB - 1;
        std::int32_t out = hi - 1;
        while (a >= lo && b >= 0)
            data[out--] = Before(m_cache[b], data[a]) ? data[a--] : m_cache[b--];
        while (b >= 0)
            data[out--] = m_cache[b--];
    }

    CMIDIEvent m_cache[CacheSize];
};

template <std::int32_t CacheSize>
void MergeSort(CMIDIEvent* first, std::int32_t count)
{
    for (std::int32_t start = 0; start < count; start += kRunLength)
        InsertionSort(first + start, std::min(kRunLength, count - start));
    if (count <= kRunLength)
        return;
    CMerger<CacheSize> merger;
    for (std::int32_t width = kRunLength; width < count; width *= 2)
    {
        // The bound skips a last run that has no partner. For 40 events the runs are 16, 16 and 8:
        // width 16 merges the first two, and width 32 merges the resulting 32 with the 8.
        for (std::int32_t lo = 0; lo < count - width; lo += 2 * width)
        {
            const std::int32_t mid = lo + width;
            const std::int32_t hi = std::min(count, mid + width);
            merger.Merge(first, lo, mid, hi);
        }
        // The runs are now one, and leaving here keeps width *= 2 from overflowing for very large
        // counts.
        if (width > count / 2)
            break;
    }
}

} // namespace

void SortMIDIEventsByTime(CMIDIEvent* first, std::int32_t count)
{
    if (first == nullptr || count < 2)
        return;
    // Small inputs use less stack. Below 256 events the left run is at most 128 long, so every
    // merge fits the cache and rotation is not needed.
    if (count < 64)
        MergeSort<64>(first, count);
    else if (count < 256)
        MergeSort<256>(first, count);
    else
        MergeSort<512>(first, count);
}

} // namespace Orvex::Audio::MIDI
