#pragma once

// The output refresh as a player runs it, shared by the three players'
// tests: blocks of 64 samples at 48 kHz with the outputs refreshed at 50 Hz
// (every 15th block), over the offline driver's test filter with at least
// one output parameter, one private output and one output string (so the
// refresh takes the outputs lock). The test filter writes its block count
// into its outputs whenever it computes them.
#include "Orvex/Audio/DSP/IFilter.h"
#include "Orvex/Audio/Plugin/CAudioPluginInternalsBase.h"
#include "Orvex/Audio/Support/OfflinePluginDriver.h"
#include "Orvex/Audio/Support/PluginInternalsFixture.h"
#include "Orvex/Core/TScopedLock.h"
#include "Support/ScopedAllocationCounter.h"
#include "Support/TestSync.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace OrvexTest::Audio
{

// A shape with what the road needs, over `shape`'s other parts.
inline CPluginTestFilter::Shape OutputRefreshShape(CPluginTestFilter::Shape shape = {})
{
    shape.outputParams = std::max(shape.outputParams, 1);
    shape.privateOutputs = std::max(shape.privateOutputs, 1);
    shape.outputStrings = std::max(shape.outputStrings, 1);
    return shape;
}

// Holds a lock on a thread of its own while it lives, as another thread
// of the instance (an editor, the host's) does.
class CLockHolder
{
public:
    explicit CLockHolder(Orvex::System::CCriticalSection& lock)
        : m_thread([this, &lock] {
              const Orvex::Core::TScopedLock<Orvex::System::CCriticalSection> held(lock);
              m_held.Set();
              m_release.Wait();
          })
    {
        m_held.Wait();
    }
    ~CLockHolder()
    {
        m_release.Set();
        m_thread.join();
    }
    CLockHolder(const CLockHolder&) = delete;
    CLockHolder& operator=(const CLockHolder&) = delete;

private:
    HalvaneTests::CSignal m_held;
    HalvaneTests::CSignal m_release;
    std::thread m_thread;
};

// The internals' outputs lock held, as an editor that reads several outputs
// at once holds it.
class COutputsLockHolder : public CLockHolder
{
public:
    explicit COutputsLockHolder(Orvex::Audio::Plugin::CAudioPluginInternalsBase& in) : CLockHolder(in.GetOutputsLock())
    {
    }
};

// Runs the player's blocks through `block` (one 64-sample block; the player
// set up at 48 kHz with the refresh at 50 Hz) and checks the road of its
// outputs (a refresh staged over two blocks is finished first): after a
// change the host output parameter and the private output object
// show the filter's values; a refresh in which the filter answers
// that nothing changed publishes nothing, though its values moved; a
// refresh that finds the outputs lock busy publishes nothing and leaves the
// outputs pending, and the filter's latest values arrive once the lock is
// free, within a refresh period. No block allocates.
template <typename TBlock>
void CheckOutputRefreshRoad(Orvex::Audio::Plugin::CAudioPluginInternalsBase& in, CPluginTestFilter& filter,
                            TBlock block)
{
    namespace DSP = Orvex::Audio::DSP;
    constexpr int kPeriodBlocks = 15;
    ASSERT_NE(in.GetHostOutputParams(), nullptr);
    ASSERT_GT(in.GetHostOutputParams()->GetCount(), 0);
    ASSERT_FALSE(in.GetPrivateOutputs().empty());
    Orvex::DataModel::ICaptureParam& hostOutput = *in.GetHostOutputParams()->GetAt(0);
    auto& privateOutput = *in.GetPrivateOutputs()[0];
    CCounter hostChanges;
    CCounter privateWrites;
    hostOutput.GetValueChangedEvent().Connect(hostChanges);
    privateOutput.GetValueWrittenEvent().Connect(privateWrites);

    // Counted from the first refresh on: the test filter makes its own
    // buffers in its first blocks.
    bool counting = false;
    long allocations = 0;
    const auto run = [&] {
        OrvexTest::CThreadAllocationCounter counter;
        block();
        counter.Stop();
        if (counting)
            allocations += counter.Count();
    };
    // Blocks until the filter computes its outputs again (at most two
    // refresh periods); false when it does not.
    const auto runUntilComputed = [&] {
        const int before = filter.computeOutputCalls;
        for (int k = 0; k < 2 * kPeriodBlocks && filter.computeOutputCalls == before; ++k)
            run();
        return filter.computeOutputCalls != before;
    };
    // Then the second block of a refresh that short blocks take in two.
    const auto runUntilPublished = [&] {
        if (!runUntilComputed())
            return false;
        if (in.IsOutputRefreshStaged())
            run();
        return !in.IsOutputRefreshStaged();
    };
    // The host output parameter keeps to its description's range.
    const auto expectedHostValue = [&] {
        const auto* info = filter.GetOutputParamsInfos().GetAt(0);
        return std::clamp(filter.GetOutputParamsValues().GetValue(0), info->GetMin(), info->GetMax());
    };
    const auto expectPublished = [&] {
        EXPECT_EQ(expectedHostValue(), hostOutput.GetValue());
        EXPECT_EQ(filter.GetPrivateOutputParamsValues().GetValue(0), privateOutput.GetValue());
        EXPECT_FALSE(in.AreOutputsPending());
    };

    {
        SCOPED_TRACE("published values match after changes");
        for (int refresh = 0; refresh < 2; ++refresh)
        {
            ASSERT_TRUE(runUntilPublished());
            expectPublished();
            counting = true;
        }
        EXPECT_GT(hostChanges.runs, 0);
    }

    {
        SCOPED_TRACE("nothing published when nothing changed");
        filter.changedGroups = 0;
        const double host = hostOutput.GetValue();
        const int hostBefore = hostChanges.runs;
        const int privateBefore = privateWrites.runs;
        for (int refresh = 0; refresh < 2; ++refresh)
            ASSERT_TRUE(runUntilComputed());
        EXPECT_NE(expectedHostValue(), host) << "the filter's value should have moved";
        EXPECT_EQ(host, hostOutput.GetValue());
        EXPECT_EQ(hostBefore, hostChanges.runs);
        EXPECT_EQ(privateBefore, privateWrites.runs);
        filter.changedGroups = DSP::kAllOutputGroups;
        ASSERT_TRUE(runUntilPublished());
        expectPublished();
    }
    {
        SCOPED_TRACE("a busy outputs lock defers the refresh without loss");
        const double host = hostOutput.GetValue();
        const double privateValue = privateOutput.GetValue();
        {
            const COutputsLockHolder holder(in);
            const int computed = filter.computeOutputCalls;
            for (int k = 0; k < 2 * kPeriodBlocks && !in.AreOutputsPending(); ++k)
                run();
            ASSERT_TRUE(in.AreOutputsPending());
            // A few more blocks while it stays busy: still nothing.
            for (int k = 0; k < 3; ++k)
                run();
            EXPECT_EQ(computed, filter.computeOutputCalls);
            EXPECT_EQ(host, hostOutput.GetValue());
            EXPECT_EQ(privateValue, privateOutput.GetValue());
        }
        ASSERT_TRUE(runUntilPublished());
        expectPublished();
        EXPECT_NE(host, hostOutput.GetValue());
    }
    if (OrvexTest::AllocationCountingAvailable())
    {
        EXPECT_EQ(0, allocations);
    }
    hostOutput.GetValueChangedEvent().DisconnectAll(&hostChanges);
    privateOutput.GetValueWrittenEvent().DisconnectAll(&privateWrites);
}

} // namespace OrvexTest::Audio
