#include "Orvex/Audio/Plugin/CAudioPluginInternalsBase.h"

#include "Orvex/Audio/Support/OutputRefreshRoad.h"
#include "Orvex/Audio/Support/PluginInternalsFixture.h"
#include "Orvex/Core/TScopedLock.h"
#include "Support/ScopedAllocationCounter.h"
#include "Support/TestSync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace PluginOutputsTests
{

using Orvex::Audio::Plugin::CAudioPluginInternalsBase;
using OrvexTest::CScopedAllocationCounter;
using OrvexTest::Audio::CCounter;
using OrvexTest::Audio::COfflinePluginDriver;
using OrvexTest::Audio::COutputsLockHolder;
using OrvexTest::Audio::PluginInternals;
using OrvexTest::CaptureTest::CIntPropertyValue;
using OutputsLock = Orvex::Core::TScopedLock<Orvex::System::CCriticalSection>;

// refreshRate 0 refreshes the outputs in every block and idle tick.
COfflinePluginDriver::Options WithOutputObjects(double refreshRate = 50.0)
{
    COfflinePluginDriver::Options options;
    options.defaultRefreshRate = refreshRate;
    options.shape.outputStrings = 1;
    options.shape.outputCurves = 2;
    options.shape.outputSurfaces = 1;
    options.shape.outputCustomProperties = 1;
    return options;
}

// What the output objects show, read as one set inside the outputs lock.
struct OutputSnapshot
{
    double curve0 = 0.0;
    double curve1 = 0.0;
    double surface = 0.0;
    int customProperty = 0;
    std::string text;

    static OutputSnapshot Read(CAudioPluginInternalsBase& in)
    {
        const OutputsLock outputs(in.GetOutputsLock());
        OutputSnapshot s;
        s.curve0 = in.GetOutputCurves().GetAt(0)->GetValue().Evaluate(0.5);
        s.curve1 = in.GetOutputCurves().GetAt(1)->GetValue().Evaluate(0.5);
        s.surface = in.GetOutputSurfaces().GetAt(0)->GetValue().Evaluate(0.5, 0.5);
        const auto& value = in.GetOutputCustomProperties().GetAt(0)->GetValue();
        const auto* number = static_cast<const CIntPropertyValue*>(value.GetObject(CIntPropertyValue::kClassGUID));
        s.customProperty = number != nullptr ? number->number : -1;
        s.text = in.GetOutputStrings().GetAt(0)->GetValue();
        return s;
    }

    // The values of one computing of the test filter, which writes its
    // block count into every output.
    bool IsOneSet() const
    {
        return curve1 == curve0 && surface == -curve0 && customProperty == static_cast<int>(curve0);
    }
};

// Counts the value-changed notifications of every output object, in their
// order: string, curve 0, curve 1, surface, custom property.
class COutputEvents
{
public:
    explicit COutputEvents(CAudioPluginInternalsBase& in) : m_in(in)
    {
        Each([](Orvex::Core::IEventProvider& event, CCounter& counter) { event.Connect(counter); });
    }
    ~COutputEvents()
    {
        Each([](Orvex::Core::IEventProvider& event, CCounter& counter) { event.DisconnectAll(&counter); });
    }
    COutputEvents(const COutputEvents&) = delete;
    COutputEvents& operator=(const COutputEvents&) = delete;

    std::vector<int> Counts() const
    {
        std::vector<int> counts;
        for (const CCounter& counter : m_counters)
            counts.push_back(counter.runs);
        return counts;
    }

private:
    template <typename TAction>
    void Each(TAction action)
    {
        action(m_in.GetOutputStrings().GetAt(0)->GetValueChangedEvent(), m_counters[0]);
        action(m_in.GetOutputCurves().GetAt(0)->GetValueChangedEvent(), m_counters[1]);
        action(m_in.GetOutputCurves().GetAt(1)->GetValueChangedEvent(), m_counters[2]);
        action(m_in.GetOutputSurfaces().GetAt(0)->GetValueChangedEvent(), m_counters[3]);
        action(m_in.GetOutputCustomProperties().GetAt(0)->GetValueChangedEvent(), m_counters[4]);
    }

    CAudioPluginInternalsBase& m_in;
    CCounter m_counters[5];
};

// A filter with internal state whose UpdateOutputs counts its calls; it
// answers as told whether UpdateOutputs has work.
class CStateOutputsFilter : public OrvexTest::Audio::CTestFilter
{
public:
    explicit CStateOutputsFilter(bool updates) : CTestFilter(2, 2), m_updates(updates) {}
    Orvex::Serialization::ISerializable* GetInternalState() override { return &m_state; }
    bool UpdatesOutputs() const override { return m_updates; }
    void UpdateOutputs() override { ++updateOutputsCalls; }

    int updateOutputsCalls = 0;

private:
    struct CState : Orvex::Serialization::ISerializable
    {
        bool SerializeTo(Orvex::Serialization::IWriteDataStream&) const override { return true; }
        bool DeSerializeFrom(const Orvex::Serialization::IReadDataStream&) override { return true; }
    };
    CState m_state;
    bool m_updates;
};

TEST_F(PluginInternals, BlocksUpdateTheFiltersOutputsOnlyWhenItHasThatWork)
{
    struct Case
    {
        const char* name;
        bool updates;
        bool stateLockBusy;
        int expectedCalls;
    };
    const Case cases[] = {
        {"work, lock free: every block", true, false, 3},
        {"work, lock held elsewhere: the block goes on without", true, true, 0},
        {"no work: never called", false, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto* filter = new CStateOutputsFilter(c.updates);
        const std::unique_ptr<CAudioPluginInternalsBase> in = BareInternals(filter);
        std::unique_ptr<OrvexTest::Audio::CLockHolder> holder;
        if (c.stateLockBusy)
            holder = std::make_unique<OrvexTest::Audio::CLockHolder>(in->GetFilterStateLock());
        for (int block = 0; block < 3; ++block)
        {
            in->BeginBlock();
            in->PublishOutputs();
            in->EndBlock(64);
        }
        EXPECT_EQ(c.expectedCalls, filter->updateOutputsCalls);
    }
}

TEST_F(PluginInternals, OutputObjectsTakeEachRefreshOfTheFilterAndAnnounceItOnce)
{
    COfflinePluginDriver& d = Driver(WithOutputObjects());
    CAudioPluginInternalsBase& in = *d.internals;
    COutputEvents events(in);

    // A handler on another thread must find the outputs lock free, and the
    // new value already in place.
    std::vector<double> seenByHandler;
    bool lockFreeInHandler = true;
    struct CHandler : Orvex::Core::ICommand
    {
        void Execute() override
        {
            bool free = false;
            std::thread other([&] {
                free = in->GetOutputsLock().TryLock();
                if (free)
                    in->GetOutputsLock().Unlock();
            });
            other.join();
            *lockFree = *lockFree && free;
            seen->push_back(in->GetOutputCurves().GetAt(0)->GetValue().Evaluate(0.0));
        }
        CAudioPluginInternalsBase* in;
        std::vector<double>* seen;
        bool* lockFree;
    } handler;
    handler.in = &in;
    handler.seen = &seenByHandler;
    handler.lockFree = &lockFreeInHandler;
    in.GetOutputCurves().GetAt(0)->GetValueChangedEvent().Connect(handler);

    // The setup publishes, then the processor's own output update.
    d.Setup(48000.0, 256);
    EXPECT_EQ(events.Counts(), (std::vector<int>{2, 2, 2, 2, 2}));
    for (int block = 1; block <= 9; ++block)
        d.Block(256);
    // Refreshes in blocks 1, 5 and 9.
    EXPECT_EQ(events.Counts(), (std::vector<int>{5, 5, 5, 5, 5}));
    const OutputSnapshot s = OutputSnapshot::Read(in);
    EXPECT_EQ(s.curve0, 9.0);
    EXPECT_TRUE(s.IsOneSet()) << s.curve0 << " " << s.curve1 << " " << s.surface << " " << s.customProperty;
    EXPECT_EQ(s.text, "block 9");
    EXPECT_EQ(seenByHandler, (std::vector<double>{0.0, 0.0, 1.0, 5.0, 9.0}));
    EXPECT_TRUE(lockFreeInHandler);
    in.GetOutputCurves().GetAt(0)->GetValueChangedEvent().DisconnectAll(&handler);
}

TEST_F(PluginInternals, OnlyOutputsTheFilterFlaggedAreAnnounced)
{
    COfflinePluginDriver& d = Driver(WithOutputObjects());
    CAudioPluginInternalsBase& in = *d.internals;
    d.Setup(48000.0, 256);
    struct Case
    {
        const char* what;
        int flagged; // -1 none, else the index in the event order
        std::vector<int> expected;
    };
    const Case cases[] = {
        {"nothing flagged", -1, {0, 0, 0, 0, 0}},
        {"curve 1 alone", 2, {0, 0, 1, 0, 0}},
        {"the custom property alone", 4, {0, 0, 0, 0, 1}},
    };
    for (const Case& c : cases)
    {
        COutputEvents events(in);
        auto& filter = *d.filter;
        switch (c.flagged)
        {
        case 2: filter.GetOutputCurvesChanged().GetAt(1)->SetDirty(); break;
        case 4: filter.GetOutputCustomPropertiesChanged().GetAt(0)->SetDirty(); break;
        default: break;
        }
        // The test filter flags its strings in every output update: clear
        // them so only the case's flag is left.
        EXPECT_TRUE(in.SyncOutputs(true));
        std::vector<int> counts = events.Counts();
        counts[0] = 0;
        EXPECT_EQ(counts, c.expected) << c.what;
    }
}

// A refresh reads the flags of the groups the filter answers as changed
// only: a flag set in another group stays set and unpublished until its
// group is answered.
TEST_F(PluginInternals, OutputGroupsAnsweredUnchangedAreLeftUnread)
{
    COfflinePluginDriver& d = Driver(WithOutputObjects());
    CAudioPluginInternalsBase& in = *d.internals;
    d.Setup(48000.0, 256);
    struct Case
    {
        const char* what;
        std::uint32_t group;
        std::size_t event; // in the event order: strings, curve 0, curve 1, surface, custom property
        Orvex::Core::IDirty* (*flag)(Orvex::Audio::DSP::IFilter&);
    };
    const Case cases[] = {
        {"curve 1", Orvex::Audio::DSP::kOutputCurvesGroup, 2,
         [](Orvex::Audio::DSP::IFilter& f) { return f.GetOutputCurvesChanged().GetAt(1); }},
        {"the surface", Orvex::Audio::DSP::kOutputSurfacesGroup, 3,
         [](Orvex::Audio::DSP::IFilter& f) { return f.GetOutputSurfacesChanged().GetAt(0); }},
        {"the custom property", Orvex::Audio::DSP::kOutputCustomPropertiesGroup, 4,
         [](Orvex::Audio::DSP::IFilter& f) { return f.GetOutputCustomPropertiesChanged().GetAt(0); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto& filter = *d.filter;
        Orvex::Core::IDirty* flag = c.flag(filter);
        flag->SetDirty();
        COutputEvents events(in);
        filter.changedGroups = Orvex::Audio::DSP::kAllOutputGroups & ~c.group;
        ASSERT_TRUE(in.SyncOutputs(true));
        EXPECT_EQ(0, events.Counts()[c.event]);
        EXPECT_TRUE(flag->IsDirty());
        filter.changedGroups = c.group;
        ASSERT_TRUE(in.SyncOutputs(true));
        EXPECT_EQ(1, events.Counts()[c.event]);
        EXPECT_FALSE(flag->IsDirty());
    }
    d.filter->changedGroups = Orvex::Audio::DSP::kAllOutputGroups;
}

// A private output that changed reaches its object only in a refresh whose
// filter answers the private group as changed.
TEST_F(PluginInternals, PrivateOutputsWaitForTheirGroupToBeAnsweredChanged)
{
    COfflinePluginDriver& d = PrivateOutputsDriver(1);
    CAudioPluginInternalsBase& in = *d.internals;
    auto& object = *in.GetPrivateOutputs()[0];
    d.filter->SetPrivateValue(0, 7.0);
    d.filter->changedGroups = Orvex::Audio::DSP::kAllOutputGroups & ~Orvex::Audio::DSP::kPrivateOutputsGroup;
    ASSERT_TRUE(in.SyncOutputs(true));
    EXPECT_NE(7.0, object.GetValue());
    d.filter->changedGroups = Orvex::Audio::DSP::kPrivateOutputsGroup;
    ASSERT_TRUE(in.SyncOutputs(true));
    EXPECT_EQ(7.0, object.GetValue());
    d.filter->changedGroups = Orvex::Audio::DSP::kAllOutputGroups;
}

// A refresh copies only the private outputs in the range the filter answers
// as changed, cut to the outputs there are; the others keep their values.
TEST_F(PluginInternals, PrivateOutputsAreCopiedOnlyInTheRangeTheFilterAnswers)
{
    COfflinePluginDriver& d = PrivateOutputsDriver(4);
    CAudioPluginInternalsBase& in = *d.internals;
    struct Step
    {
        Orvex::Audio::DSP::OutputRange answered;
        double expected[4];
    };
    // Each step first sets the filter's values to 10 * step + index.
    const Step steps[] = {
        {{0, INT32_MAX}, {0, 1, 2, 3}}, {{1, 3}, {0, 11, 12, 3}},      {{3, 1}, {0, 11, 12, 3}},
        {{2, 100}, {0, 11, 32, 33}},    {{-5, 1}, {40, 11, 32, 33}}, {{0, 0}, {40, 11, 32, 33}},
    };
    for (std::size_t s = 0; s < std::size(steps); ++s)
    {
        SCOPED_TRACE(s);
        for (std::size_t i = 0; i < 4; ++i)
            d.filter->SetPrivateValue(i, 10.0 * static_cast<double>(s) + static_cast<double>(i));
        d.filter->changedPrivateOutputs = steps[s].answered;
        ASSERT_TRUE(in.SyncOutputs(true));
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(steps[s].expected[i], in.GetPrivateOutputs()[i]->GetValue()) << "output " << i;
    }
    d.filter->changedPrivateOutputs = {0, INT32_MAX};
}

// A block of an eighth of the refresh period or less (960 samples at 48 kHz
// and 50 Hz) takes a refresh in two: the output pass and the output objects
// in the block where it falls due, the private outputs and the host's output
// parameters in the next. Longer blocks take it whole, whatever the set-up's
// largest block. Either way each
// refresh computes once and everything shows the values of that computing.
TEST_F(PluginInternals, ShortBlocksTakeTheOutputRefreshInTwoSteps)
{
    struct Case
    {
        std::int32_t maxBlock;
        std::int32_t block;
        bool staged;
    };
    const Case cases[] = {{64, 64, true}, {120, 120, true}, {1024, 32, true}, {121, 121, false}, {256, 256, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "max block " << c.maxBlock << ", block " << c.block);
        COfflinePluginDriver& d = Driver(WithOutputObjects());
        CAudioPluginInternalsBase& in = *d.internals;
        d.Setup(48000.0, c.maxBlock);
        auto& privateOutput = *in.GetPrivateOutputs()[0];
        auto& hostOutput = (*d.hostOutputs)[0];
        for (int refresh = 0; refresh < 2; ++refresh)
        {
            const int computed = d.filter->computeOutputCalls;
            int blocks = 0;
            while (d.filter->computeOutputCalls == computed && blocks < 64)
            {
                d.Block(c.block);
                ++blocks;
            }
            ASSERT_EQ(computed + 1, d.filter->computeOutputCalls);
            // The output objects take the computing at once.
            const OutputSnapshot objects = OutputSnapshot::Read(in);
            EXPECT_EQ(d.filter->processCalls, objects.curve0);
            EXPECT_TRUE(objects.IsOneSet());
            EXPECT_EQ(c.staged, in.IsOutputRefreshStaged());
            EXPECT_EQ(c.staged, in.IsOutputUpdateOwed());
            const double computedHost = d.filter->GetOutputParamsValues().GetValue(0);
            if (c.staged)
            {
                EXPECT_NE(d.filter->computeOutputCalls, privateOutput.GetValue());
                EXPECT_NE(computedHost, hostOutput.GetValue());
                d.Block(c.block);
            }
            EXPECT_FALSE(in.IsOutputRefreshStaged());
            EXPECT_FALSE(in.IsOutputUpdateOwed());
            EXPECT_EQ(computed + 1, d.filter->computeOutputCalls) << "a second step computes nothing";
            EXPECT_EQ(d.filter->computeOutputCalls, privateOutput.GetValue());
            EXPECT_EQ(computedHost, hostOutput.GetValue());
        }
    }
}

// The filter rewrites its output objects in place when it computes them: a
// reader holding the outputs lock must never see that happen.
TEST_F(PluginInternals, BusyOutputsLockLeavesTheFiltersOutputsAloneAndPending)
{
    COfflinePluginDriver& d = Driver(WithOutputObjects());
    CAudioPluginInternalsBase& in = *d.internals;
    d.Setup(48000.0, 256);
    d.Block(256);
    const OutputSnapshot before = OutputSnapshot::Read(in);
    const int computed = d.filter->computeOutputCalls;
    const double hostOutput = (*d.hostOutputs)[0].GetValue();

    {
        const COutputsLockHolder reader(in);
        const int refreshes = d.outputRefreshes;
        for (int block = 0; block < 8; ++block)
            d.Block(256);
        EXPECT_EQ(d.outputRefreshes, refreshes + 2);
        EXPECT_EQ(d.filter->computeOutputCalls, computed);
        EXPECT_TRUE(in.AreOutputsPending());
        // The host objects keep what the last published refresh gave them.
        EXPECT_EQ((*d.hostOutputs)[0].GetValue(), hostOutput);
    }
    const OutputSnapshot during = OutputSnapshot::Read(in);
    EXPECT_EQ(during.curve0, before.curve0);

    // The next refresh publishes the filter's current values.
    for (int block = 0; block < 4; ++block)
        d.Block(256);
    EXPECT_FALSE(in.AreOutputsPending());
    const OutputSnapshot after = OutputSnapshot::Read(in);
    EXPECT_EQ(after.curve0, d.filter->processCalls);
    EXPECT_TRUE(after.IsOneSet());
    EXPECT_EQ((*d.hostOutputs)[0].GetValue(), d.filter->processCalls);
}

TEST_F(PluginInternals, IdleUpdatesRetryPendingOutputsAndComputeThem)
{
    COfflinePluginDriver& d = Driver(WithOutputObjects(0.0));
    CAudioPluginInternalsBase& in = *d.internals;
    d.Setup(48000.0, 256);
    d.Block(256);
    // 1.5 s without blocks hands the outputs to the idle timer.
    for (int tick = 0; tick < 31; ++tick)
        d.TickTimers();
    const int computed = d.filter->computeOutputCalls;
    {
        const COutputsLockHolder reader(in);
        d.TickTimers();
        EXPECT_TRUE(in.AreOutputsPending());
        EXPECT_EQ(d.filter->computeOutputCalls, computed);
    }
    d.TickTimers();
    EXPECT_FALSE(in.AreOutputsPending());
    EXPECT_GT(d.filter->computeOutputCalls, computed);
}

TEST_F(PluginInternals, OutputObjectsOutliveTheFilterWithTheirLastValues)
{
    COfflinePluginDriver& d = Driver(WithOutputObjects());
    CAudioPluginInternalsBase& in = *d.internals;
    d.Setup(48000.0, 256);
    for (int block = 0; block < 5; ++block)
        d.Block(256);
    d.Shutdown();
    // The filter is gone; the GUI side may still read what it left.
    const OutputSnapshot s = OutputSnapshot::Read(in);
    EXPECT_EQ(s.curve0, 5.0);
    EXPECT_TRUE(s.IsOneSet());
    EXPECT_EQ(s.text, "block 5");
}

// A filter that describes an output curve but gives no value for it.
class CCurveWithoutValueFilter : public OrvexTest::Audio::CTestFilter
{
public:
    CCurveWithoutValueFilter() : CTestFilter(2, 2)
    {
        Orvex::DataModel::Objects::CCurveInfo info("level");
        GetEditableOutputCurves().GetStorage().Add(info);
    }
};

TEST_F(PluginInternals, OutputWithoutAFilterValueShowsItsDefault)
{
    const std::unique_ptr<CAudioPluginInternalsBase> bare = BareInternals(new CCurveWithoutValueFilter());
    CAudioPluginInternalsBase& in = *bare;
    in.PrepareProcessing(48000.0, {});
    EXPECT_TRUE(in.SyncOutputs(false));
    ASSERT_EQ(in.GetOutputCurves().GetCount(), 1);
    EXPECT_EQ(in.GetOutputCurves().GetAt(0)->GetValue().Evaluate(3.0), 0.0);
    EXPECT_STREQ(in.GetOutputCurves().GetAt(0)->GetInfo().GetName(), "level");
}

// ---- inputs ------------------------------------------------------------------

TEST_F(PluginInternals, InputObjectsReachTheFilterInTheNextBlockOrIdleUpdate)
{
    COfflinePluginDriver::Options options;
    options.shape.curves = 1;
    options.shape.surfaces = 1;
    options.shape.customProperties = 1;
    COfflinePluginDriver& d = Driver(options);
    CAudioPluginInternalsBase& in = *d.internals;
    auto store = [&in](double value) {
        in.GetInputCurves().GetAt(0)->SetValue(Orvex::Math::CConstantFunction(value));
        in.GetInputSurfaces().GetAt(0)->SetValue(Orvex::Math::CConstantBinaryFunction(-value));
        in.GetInputCustomProperties().GetAt(0)->SetValue(CIntPropertyValue(static_cast<int>(value)));
    };
    d.Setup(48000.0, 256);
    d.Block(256);
    store(3.0);
    d.Block(256);
    EXPECT_EQ(d.filter->lastCurve, 3.0);
    EXPECT_EQ(d.filter->lastSurface, -3.0);
    EXPECT_EQ(d.filter->lastCustomProperty, 3);

    // Without blocks for 1.5 s, the idle update hands them over.
    for (int tick = 0; tick < 31; ++tick)
        d.TickTimers();
    const int applied = d.filter->applyCalls;
    store(4.0);
    d.TickTimers();
    EXPECT_EQ(d.filter->applyCalls, applied + 1);
    EXPECT_EQ(d.filter->lastCurve, 4.0);
    EXPECT_EQ(d.filter->lastSurface, -4.0);
    EXPECT_EQ(d.filter->lastCustomProperty, 4);
}

// ---- the audio thread ---------------------------------------------------------

TEST_F(PluginInternals, SteadyBlocksRefreshingOutputObjectsDoNotAllocate)
{
    if (!OrvexTest::AllocationCountingAvailable())
        GTEST_SKIP() << "allocation counting needs a sanitizer build";
    COfflinePluginDriver& d = Driver(WithOutputObjects(0.0));
    CAudioPluginInternalsBase& in = *d.internals;
    COutputEvents events(in);
    d.Setup(48000.0, 256);
    d.Block(256);
    long allocations = 0;
    for (int block = 0; block < 32; ++block)
    {
        CScopedAllocationCounter counter;
        d.Block(256);
        counter.Stop();
        allocations += counter.Count();
    }
    EXPECT_EQ(allocations, 0);
    // Every block really published every output object.
    EXPECT_EQ(events.Counts(), (std::vector<int>{35, 35, 35, 35, 35}));
    EXPECT_EQ(OutputSnapshot::Read(in).curve0, d.filter->processCalls);
}

// A private output object is written (and its write announced) only when
// the filter's value changed since the last refresh; a NaN equals only a NaN.
TEST_F(PluginInternals, PrivateOutputObjectsAreWrittenOnlyWhenTheFiltersValueChanged)
{
    COfflinePluginDriver& d = PrivateOutputsDriver(1);
    CAudioPluginInternalsBase& in = *d.internals;
    auto& object = *in.GetPrivateOutputs()[0];
    struct CCounter : Orvex::Core::ICommand
    {
        void Execute() override { ++count; }
        int count = 0;
    } written;
    object.GetValueWrittenEvent().Connect(written);
    struct Step
    {
        double value;
        int writes;
    };
    // The set-up's two refreshes left 2 there.
    const Step steps[] = {{2.0, 0}, {10.0, 1}, {10.0, 0}, {11.0, 1}, {NAN, 1}, {NAN, 0}, {11.0, 1}, {11.0, 0}};
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.value);
        d.filter->SetPrivateValue(0, step.value);
        const int before = written.count;
        ASSERT_TRUE(in.SyncOutputs(true));
        EXPECT_EQ(step.writes, written.count - before);
        // The object keeps a NaN in its range.
        if (!std::isnan(step.value))
        {
            EXPECT_EQ(step.value, object.GetValue());
        }
    }
    object.GetValueWrittenEvent().DisconnectAll(&written);
}

// A refresh writes a host output object only when the filter's value differs
// from the one it holds (here after a host wrote over it), or when the output
// is automated: that write is what tells the host.
TEST_F(PluginInternals, HostOutputObjectsAreWrittenWhenChangedOrAutomated)
{
    COfflinePluginDriver& d = Driver();
    CAudioPluginInternalsBase& in = *d.internals;
    d.Setup(48000.0, 256);
    auto& object = (*d.hostOutputs)[0];
    struct CCounter : Orvex::Core::ICommand
    {
        void Execute() override { ++count; }
        int count = 0;
    } written;
    object.GetValueWrittenEvent().Connect(written);
    struct Step
    {
        bool overwritten;
        bool automated;
        int writes;
    };
    const Step steps[] = {{false, false, 0}, {true, false, 1}, {false, false, 0}, {false, true, 1},
                          {false, true, 1},  {true, true, 1},  {false, false, 0}};
    for (const Step& step : steps)
    {
        SCOPED_TRACE(testing::Message() << "overwritten " << step.overwritten << ", automated " << step.automated);
        in.GetMIDIController().GetOutputCCSettings().GetAt(0)->SetAutomationEnabled(step.automated);
        const double value = d.filter->GetOutputParamsValues().GetValue(0);
        if (step.overwritten)
            object.SetValue(value + 1.0);
        const int before = written.count;
        in.RunOutputUpdate();
        EXPECT_EQ(step.writes, written.count - before);
        EXPECT_EQ(value, object.GetValue());
    }
    object.GetValueWrittenEvent().DisconnectAll(&written);
}

// A refresh looks at the host output objects only when the filter answers
// its output parameters as changed, when another writer changed an object
// since the last look, or while an output is automated; the look's own
// writes are not another writer's. The filter's value moves before every
// refresh.
TEST_F(PluginInternals, HostOutputObjectsAreLookedAtOnlyWhenSomethingMayHaveChanged)
{
    COfflinePluginDriver& d = Driver();
    CAudioPluginInternalsBase& in = *d.internals;
    d.Setup(48000.0, 256);
    auto& object = (*d.hostOutputs)[0];
    CCounter written;
    object.GetValueWrittenEvent().Connect(written);
    struct Step
    {
        const char* what;
        bool answered;    // the filter answers the output parameters as changed
        bool overwritten; // another writer changes the object before the refresh
        bool automated;
        bool looked;      // the object shows the filter's value afterwards
    };
    const Step steps[] = {
        {"answered changed", true, false, false, true},
        {"answered unchanged", false, false, false, false},
        {"changed by another writer", false, true, false, true},
        {"the refresh after its own write", false, false, false, false},
        {"automated", false, false, true, true},
        {"answered changed again", true, false, false, true},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        in.GetMIDIController().GetOutputCCSettings().GetAt(0)->SetAutomationEnabled(step.automated);
        ++d.filter->processCalls;
        constexpr std::uint32_t kParams = Orvex::Audio::DSP::kOutputParamsGroup;
        d.filter->changedGroups = step.answered ? Orvex::Audio::DSP::kAllOutputGroups
                                                : Orvex::Audio::DSP::kAllOutputGroups & ~kParams;
        if (step.overwritten)
            object.SetValue(object.GetValue() + 0.5);
        const double held = object.GetValue();
        const int before = written.runs;
        in.RunOutputUpdate();
        const double value = d.filter->GetOutputParamsValues().GetValue(0);
        EXPECT_EQ(step.looked ? value : held, object.GetValue());
        EXPECT_EQ(step.looked ? 1 : 0, written.runs - before);
    }
    d.filter->changedGroups = Orvex::Audio::DSP::kAllOutputGroups;
    object.GetValueWrittenEvent().DisconnectAll(&written);
}

// Under ThreadSanitizer this shows that the filter's outputs are computed
// and copied only inside the outputs lock that readers hold: no race on the
// objects the filter rewrites.
TEST_F(PluginInternals, OutputReadsOnAnotherThreadSeeWholeRefreshesWhileBlocksRun)
{
    COfflinePluginDriver& d = Driver(WithOutputObjects(0.0));
    CAudioPluginInternalsBase& in = *d.internals;
    d.Setup(48000.0, 64);
    std::atomic<bool> done{false};
    std::atomic<int> reads{0};
    std::atomic<int> torn{0};
    std::thread reader([&] {
        while (!done.load())
        {
            if (!OutputSnapshot::Read(in).IsOneSet())
                ++torn;
            ++reads;
        }
    });
    // Idle updates on a third thread share the outputs with the blocks.
    std::thread timers([&] {
        while (!done.load())
            d.TickTimers();
    });
    // Blocks run until the reader has read in between them many times.
    for (int block = 0; block < 400 || reads.load() < 200; ++block)
        d.Block(64);
    done = true;
    reader.join();
    timers.join();
    EXPECT_EQ(torn.load(), 0);
    EXPECT_GT(reads.load(), 0);
    d.Block(64);
    EXPECT_FALSE(in.AreOutputsPending());
    EXPECT_EQ(OutputSnapshot::Read(in).curve0, d.filter->processCalls);
}

} // namespace PluginOutputsTests
