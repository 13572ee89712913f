// The internals' parameter-descriptions-changed flag: set by any change a
// description of the filter's parameters announces, taken once per change.
#include "Orvex/Audio/Plugin/CAudioPluginInternalsBase.h"

#include "Orvex/Audio/Support/OfflinePluginDriver.h"
#include "Orvex/Audio/Support/PluginInternalsFixture.h"
#include "Orvex/DataModel/Objects/CParamInfo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace
{

using Orvex::Audio::Plugin::CAudioPluginInternalsBase;
using Orvex::DataModel::Objects::CParamInfo;
using OrvexTest::Audio::CPluginTestFilter;
using OrvexTest::Audio::PluginInternals;

// The test filter with its output descriptions within reach.
class CRenamableFilter : public CPluginTestFilter
{
public:
    using CPluginTestFilter::CPluginTestFilter;
    ParamInfoCollection& Outputs() { return GetEditableOutputParams(); }
};

TEST_F(PluginInternals, EachAnnouncedDescriptionChangeIsTakenOnce)
{
    const struct
    {
        const char* change;
        std::function<void(CRenamableFilter&)> make;
    } cases[] = {
        {"input renamed", [](CRenamableFilter& f) { f.Params().GetStorage()[1].SetName("Volume"); }},
        {"output renamed", [](CRenamableFilter& f) { f.Outputs().GetStorage()[0].SetName("Level"); }},
        {"input unit", [](CRenamableFilter& f) { f.Params().GetStorage()[0].SetUnit("dB"); }},
        {"input replaced",
         [](CRenamableFilter& f) {
             f.Params().GetStorage()[0] = CParamInfo(Orvex::DataModel::Objects::kParamReal, 0.0, 2.0, 1.0, "Gain");
         }},
        {"two renames before a take",
         [](CRenamableFilter& f) {
             f.Params().GetStorage()[0].SetName("Drive");
             f.Params().GetStorage()[1].SetName("Tone");
         }},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.change);
        auto* filter = new CRenamableFilter(CPluginTestFilter::Shape());
        const std::unique_ptr<CAudioPluginInternalsBase> internals = BareInternals(filter);
        EXPECT_FALSE(internals->TakeParamDescriptionsChanged()) << "nothing changed yet";
        test.make(*filter);
        EXPECT_TRUE(internals->TakeParamDescriptionsChanged());
        EXPECT_FALSE(internals->TakeParamDescriptionsChanged()) << "taken once per change";
        filter->Params().GetStorage()[0].SetName("Again");
        EXPECT_TRUE(internals->TakeParamDescriptionsChanged());
    }
}

TEST_F(PluginInternals, ValuesAndOtherObjectsLeaveTheDescriptionsFlagAlone)
{
    auto* filter = new CRenamableFilter(CPluginTestFilter::Shape());
    const std::unique_ptr<CAudioPluginInternalsBase> internals = BareInternals(filter);
    // The internals' own "Bypass" and the filter's strings are no parameter
    // descriptions of the filter.
    filter->Strings().GetStorage()[0].SetName("Renamed text");
    EXPECT_FALSE(internals->TakeParamDescriptionsChanged());
}

// Descriptions change on one thread while another takes the flag, as the
// timer thread does: every change is seen by a take after it, and no change
// is taken twice.
TEST_F(PluginInternals, DescriptionsChangeWhileAnotherThreadTakesTheFlag)
{
    auto* filter = new CRenamableFilter(CPluginTestFilter::Shape());
    const std::unique_ptr<CAudioPluginInternalsBase> internals = BareInternals(filter);
    constexpr int kRenames = 2000;
    std::atomic<bool> done{false};
    std::atomic<int> taken{0};
    std::thread timer([&] {
        while (!done.load())
            taken += internals->TakeParamDescriptionsChanged() ? 1 : 0;
    });
    for (int i = 0; i < kRenames; ++i)
        filter->Params().GetStorage()[0].SetName(i % 2 == 0 ? "Even" : "Odd");
    done = true;
    timer.join();
    taken += internals->TakeParamDescriptionsChanged() ? 1 : 0;
    EXPECT_GE(taken.load(), 1);
    EXPECT_LE(taken.load(), kRenames);
    EXPECT_FALSE(internals->TakeParamDescriptionsChanged());
}

} // namespace
