/*
 * Checks objects that hold a text or a curve which one thread stores into while another, the audio
 * side, gathers it. A store makes a new reference-counted item; TakeChangedItem hands it over once
 * per change, and whoever took it gives it back with Release. A replaced item that is still held
 * goes to a retired list, and ReleaseRetiredItems later clears it, on the owner thread if one is
 * set. The tests follow this path step by step, then check the events, the absence of allocations,
 * and finally the storing, gathering and sweeping on three threads at once.
 */
#include "Orvex/Audio/Plugin/TMTCaptureObjectFactory.h"
#include "Orvex/Audio/Plugin/TMTRefCountCaptureObjectFactory.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/Math/CConstantFunction.h"
#include "Orvex/System/CCriticalSection.h"
#include "Orvex/System/CThread.h"

#include "Support/ScopedAllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace MTCaptureObjectFactoryTests
{

using Orvex::Audio::Plugin::CMTCurveFactory;
using Orvex::Audio::Plugin::CMTStringFactory;
using Orvex::DataModel::Objects::CCurveInfo;
using Orvex::DataModel::Objects::CStringInfo;
using Orvex::Math::CConstantFunction;

// The count is a plain int, so the events counted here have to fire on the thread that reads it.
struct CCounter
{
    int count = 0;
    void Add() { ++count; }
};

// Counts one event of an object while alive.
struct CEventCount
{
    // The constructor's body runs after all members are built, so the command already points at a
    // living counter when it is connected.
    explicit CEventCount(Orvex::Core::IEventProvider& e) : event(e) { event.Connect(command); }
    // The event would keep a pointer to a destroyed command without this. The object that owns the
    // event must outlive this counter, which is why the tests declare the counter after it.
    ~CEventCount() { event.DisconnectAll(&command); }
    Orvex::Core::IEventProvider& event;
    CCounter counter;
    Orvex::Core::TCommand<CCounter> command{&counter, &CCounter::Add};
};

TEST(MTCaptureObjectFactoryTest, NewObjectIsChangedWithItsDefault)
{
    Orvex::System::CCriticalSection lock;
    CMTStringFactory text(CStringInfo("name", "", "hello"), &lock);
    EXPECT_STREQ("hello", text.GetValue());
    // The taker holds the shared lock around the take. The second take gives null because the
    // first one used up the change.
    lock.Lock();
    auto* item = text.TakeChangedItem();
    EXPECT_EQ(nullptr, text.TakeChangedItem());
    lock.Unlock();
    ASSERT_NE(nullptr, item);
    EXPECT_STREQ("hello", item->Get());
    // The taken item carries a reference of its own, so it can be read after the lock is released
    // and has to be given back here.
    item->Release();
}

TEST(MTCaptureObjectFactoryTest, HeldItemSurvivesUntilDroppedAndSwept)
{
    CMTStringFactory text(CStringInfo("name", "", "a"), nullptr);
    auto* audioSide = text.TakeChangedItem();
    text.SetValue("b");
    text.SetValue("c");
    // "a" is still held by the audio side; "b" was only held by the object.
    EXPECT_EQ(1u, text.GetRetiredCount());
    EXPECT_STREQ("a", audioSide->Get());
    // Release gives up the reference but leaves the item on the retired list; the count falls to 0
    // at the sweep that follows.
    audioSide->Release();
    text.ReleaseRetiredItems();
    EXPECT_EQ(0u, text.GetRetiredCount());
    EXPECT_STREQ("c", text.GetValue());
}

TEST(MTCaptureObjectFactoryTest, SweepOnlyOnTheOwnerThread)
{
    CMTStringFactory text(CStringInfo("name", "", "a"), nullptr);
    // The id comes from a thread that has already ended. It cannot equal the id of the test's own
    // thread, which is still running, so the sweep below comes from a thread that is not the owner
    // and leaves the count at 1.
    std::uint32_t ownerId = 0;
    std::thread owner([&] { ownerId = Orvex::System::CThread::GetCurrentThreadId(); });
    owner.join();
    text.SetOwnerThread(ownerId);
    auto* audioSide = text.TakeChangedItem();
    text.SetValue("b");
    audioSide->Release();
    text.ReleaseRetiredItems();
    EXPECT_EQ(1u, text.GetRetiredCount());

    // The same sweep succeeds once the calling thread has made itself the owner. The join comes
    // before the count is read.
    std::thread sweeper([&] {
        text.SetOwnerThread(Orvex::System::CThread::GetCurrentThreadId());
        text.ReleaseRetiredItems();
    });
    sweeper.join();
    EXPECT_EQ(0u, text.GetRetiredCount());
}

TEST(MTCaptureObjectFactoryTest, StoreRules)
{
    CMTStringFactory text(CStringInfo("name", "", "same"), nullptr);
    CEventCount textChanged(text.GetValueChangedEvent());
    // The default counts as a change, so it is taken first; otherwise IsChanged would be true
    // below whatever the stores did.
    text.TakeChangedItem()->Release();
    // A copy at another address with the same characters: stores compare the text and not the
    // pointer.
    std::string equal = "same";
    text.SetValue(equal.c_str());
    text.StoreObject(equal.c_str());
    EXPECT_EQ(0, textChanged.counter.count);
    EXPECT_FALSE(text.IsChanged());
    // A null text is stored as an empty one, which differs from "same" and so raises the event
    // once.
    text.SetValue(nullptr);
    EXPECT_EQ(1, textChanged.counter.count);
    EXPECT_STREQ("", text.GetValue());

    CCurveInfo info("curve");
    CMTCurveFactory curve(info, nullptr);
    CEventCount curveChanged(curve.GetValueChangedEvent());
    // Another object is a new item, even with an equal value.
    auto* given = new CConstantFunction(0.0);
    // The curve takes over the object itself and makes no copy, as the equal addresses show.
    curve.StoreObject(given);
    EXPECT_EQ(1, curveChanged.counter.count);
    EXPECT_EQ(given, &curve.GetValue());
    // The held object again: never retired, never deleted twice.
    curve.StoreObject(given);
    curve.SetValue(*given);
    EXPECT_EQ(1, curveChanged.counter.count);
    EXPECT_EQ(given, &curve.GetValue());
    EXPECT_EQ(0u, curve.GetRetiredCount());
    // A different object passed to SetValue is a new item: the event count goes from 1 to 2 and
    // the address changes.
    curve.SetValue(CConstantFunction(2.0));
    EXPECT_EQ(2, curveChanged.counter.count);
    EXPECT_NE(given, &curve.GetValue());
}

TEST(MTCaptureObjectFactoryTest, CaptureEventsAndLockWithoutSharedLock)
{
    CMTStringFactory text(CStringInfo("name"), nullptr);
    CEventCount begun(text.GetBeginCaptureEvent());
    CEventCount ended(text.GetEndCaptureEvent());
    // Captures do not nest. An end without a begin raises nothing, a second begin raises nothing,
    // and one end closes both, so each event is counted once.
    text.EndCapture();
    text.BeginCapture();
    text.BeginCapture();
    EXPECT_TRUE(text.IsCaptured());
    text.EndCapture();
    EXPECT_EQ(1, begun.counter.count);
    EXPECT_EQ(1, ended.counter.count);
    text.Lock();
    text.Unlock();
}

// The events are made when first asked for: threads asking at once share
// one, and what they connect hears the object.
TEST(MTCaptureObjectFactoryTest, EventsAskedForTogetherAreTheSame)
{
    CMTStringFactory text(CStringInfo("name"), nullptr);
    constexpr int kThreads = 4;
    // Each thread counts itself in and spins until the count is 0, so the first requests for the
    // events fall as close together as possible.
    std::atomic<int> waiting{kThreads};
    Orvex::Core::IEventProvider* seen[kThreads] = {};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            waiting.fetch_sub(1);
            while (waiting.load() > 0)
                std::this_thread::yield();
            // Each thread writes its own slot, and the slots are read after the joins, so the
            // array needs no lock. Threads 0 and 2 ask for one event, 1 and 3 for the other.
            seen[t] = t % 2 == 0 ? &text.GetValueChangedEvent() : &text.GetBeginCaptureEvent();
        });
    for (std::thread& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(seen[t % 2], seen[t]);
    EXPECT_NE(seen[0], seen[1]);
    // Connecting through the pointers the threads received shows that these are the events the
    // object really raises.
    CEventCount changed(*seen[0]);
    CEventCount begun(*seen[1]);
    text.SetValue("b");
    text.BeginCapture();
    EXPECT_EQ(1, changed.counter.count);
    EXPECT_EQ(1, begun.counter.count);
}

// An object whose events nobody asked for stores, notifies and captures
// without making them.
TEST(MTCaptureObjectFactoryTest, UnheardObjectsMakeNoEvents)
{
    if (!OrvexTest::AllocationCountingAvailable())
        GTEST_SKIP() << "allocation counting needs a sanitizer build";
    using COutputText =
        Orvex::Audio::Plugin::TMTCaptureObjectFactory<Orvex::DataModel::Objects::IConstStringInfo, CStringInfo>;
    const char* filterOutput = "level";
    COutputText output(CStringInfo("out"), filterOutput, nullptr);
    long allocations = 0;
    {
        OrvexTest::CScopedAllocationCounter counter;
        output.NotifyValueChanged();
        output.BeginCapture();
        output.EndCapture();
        output.Refer("peak");
        // The count is copied before the scope ends, so that nothing the expectations allocate is
        // included.
        allocations = counter.Count();
    }
    EXPECT_EQ(0, allocations);
    EXPECT_STREQ("peak", output.GetValue());
}

TEST(MTCaptureObjectFactoryTest, GatheringAllocatesNothing)
{
    if (!OrvexTest::AllocationCountingAvailable())
        GTEST_SKIP() << "allocation counting needs a sanitizer build";
    Orvex::System::CCriticalSection lock;
    CMTStringFactory text(CStringInfo("name", "", "a"), &lock);
    long allocations = 0;
    {
        OrvexTest::CScopedAllocationCounter counter;
        // The audio side must not wait for a lock, so it tries. Nobody else uses this lock here,
        // so the try succeeds and the take is measured.
        if (lock.TryLock())
        {
            auto* item = text.TakeChangedItem();
            lock.Unlock();
            // The object still holds this item as its current value, so this is not the last
            // reference and nothing is destroyed.
            item->Release();
        }
        allocations = counter.Count();
    }
    EXPECT_EQ(0, allocations);
}

// GUI stores, an audio-side gatherer sharing items, a timer sweeping.
TEST(MTCaptureObjectFactoryTest, ThreeThreads)
{
    Orvex::System::CCriticalSection lock;
    CMTStringFactory text(CStringInfo("name", "", "0"), &lock);
    std::atomic<bool> done{false};
    std::atomic<int> gathered{0};
    std::thread audio([&] {
        Orvex::Core::IRefCountItem<const char*>* held = nullptr;
        // A pass that cannot get the lock is skipped unless it is told to wait. The last pass
        // waits, so it cannot be skipped.
        auto gather = [&](bool wait) {
            if (wait)
                lock.Lock();
            else if (!lock.TryLock())
                return;
            auto* item = text.TakeChangedItem();
            lock.Unlock();
            if (item == nullptr)
                return;
            // The text is read outside the lock, protected by the item's reference alone. No
            // stored text is empty, so an empty one would mean the item had changed or gone.
            EXPECT_NE('\0', item->Get()[0]);
            if (held != nullptr)
                held->Release();
            // The item is kept until the next one arrives, so stores meet items in use and have to
            // retire them.
            held = item;
            gathered.fetch_add(1);
        };
        while (!done.load())
            gather(false);
        // One pass after the stores, however the threads were scheduled: the
        // last store is taken here unless a pass above already took it.
        gather(true);
        if (held != nullptr)
            held->Release();
    });
    std::thread timer([&] {
        while (!done.load())
            text.ReleaseRetiredItems();
    });
    for (int i = 1; i <= 2000; ++i)
        text.SetValue(std::to_string(i).c_str());
    // Set after the last store, so the gatherer's final pass runs when "2000" is already in place.
    done = true;
    audio.join();
    timer.join();
    // Both threads have ended and nothing is held any more, so this sweep must empty the list.
    text.ReleaseRetiredItems();
    EXPECT_EQ(0u, text.GetRetiredCount());
    EXPECT_STREQ("2000", text.GetValue());
    EXPECT_GT(gathered.load(), 0);
}

TEST(MTCaptureObjectFactoryTest, OutputObjectRefersUntilAStoreCopies)
{
    using COutputText =
        Orvex::Audio::Plugin::TMTCaptureObjectFactory<Orvex::DataModel::Objects::IConstStringInfo, CStringInfo>;
    Orvex::System::CCriticalSection lock;
    const char* filterOutput = "level";
    COutputText output(CStringInfo("out"), filterOutput, &lock);
    EXPECT_TRUE(output.IsChanged());
    // Compares addresses: until something is stored, the object shows the filter's own string
    // without copying it.
    EXPECT_EQ(filterOutput, output.GetValue());
    CEventCount changed(output.GetValueChangedEvent());
    output.SetValue("level");
    EXPECT_EQ(0, changed.counter.count);
    std::string published = "peak";
    output.SetValue(published.c_str());
    // "gone" has the same length as "peak" and overwrites it in place, so an object that had kept
    // the pointer would now read "gone".
    published = "gone";
    EXPECT_STREQ("peak", output.GetValue());
    EXPECT_EQ(1, changed.counter.count);
}

} // namespace MTCaptureObjectFactoryTests
