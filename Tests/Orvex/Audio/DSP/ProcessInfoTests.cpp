/*
 * Pins how channel and bus layouts are built, merged, searched, stored and read back. A
 * CProcessInfo has a main configuration of its own plus a list of configurations with a default
 * index, and several tests check how the main one follows from that list. Small helpers build
 * configurations with chosen bus widths and turn bus lists into plain values that compare
 * directly. The store tests write an info, read it into one that already has other contents, and
 * compare, so that leftovers would show. The last tests read hand-written stores with bad or
 * missing values.
 */
#include "Orvex/Audio/DSP/CProcessInfo.h"
#include "Orvex/Audio/DSP/ProcessInfoUtils.h"

#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/Serialization/CXmlDataObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace Orvex::Audio::DSP;
using Orvex::Serialization::CMemDataObject;
using Orvex::Serialization::CXmlDataObject;
using Orvex::Serialization::IReadDataStream;
using Orvex::Serialization::IWriteDataStream;

// A snapshot of one bus that owns its name, so whole lists can be compared with a single EXPECT_EQ
// instead of through interface pointers.
struct BusShape
{
    std::string name;
    int channels;
    int offset;
    bool operator==(const BusShape& other) const
    {
        return name == other.name && channels == other.channels && offset == other.offset;
    }
};

// The order is kept and is part of the comparison: the same busses in another order count as
// different.
std::vector<BusShape> Busses(const Orvex::Containers::IConstVector<IBusInfo>& busses)
{
    std::vector<BusShape> shapes;
    for (int i = 0; i < busses.GetCount(); ++i)
        shapes.push_back(
            {busses.GetAt(i)->GetName(), busses.GetAt(i)->GetChannelsCount(), busses.GetAt(i)->GetChannelOffset()});
    return shapes;
}

// Builds a configuration whose busses are set by hand instead of being derived from the channel
// counts. Widths are not checked against the counts here, so callers keep them in step, as with 6
// inputs and busses of {2, 4}.
CIOConfiguration WithBusses(int inputs, int outputs, const char* name, std::vector<int> inputBusses,
                            std::vector<int> outputBusses)
{
    CIOConfiguration configuration(inputs, outputs, name);
    auto fill = [](CIOConfiguration::BusInfos& busses, const std::vector<int>& channels) {
        // The slots have to exist before the loop assigns to them by index.
        CIOConfiguration::Resize(busses, static_cast<int>(channels.size()));
        // An offset of 99 fits none of these layouts. A later 99 therefore shows a bus that was
        // copied as it stood, and a 0 or 2 shows an offset that was worked out again.
        for (std::size_t i = 0; i < channels.size(); ++i)
            busses.GetStorage()[static_cast<int>(i)] = CBusInfo(channels[i], ("bus" + std::to_string(i)).c_str(), 99);
    };
    fill(configuration.GetEditableInputBusses(), inputBusses);
    fill(configuration.GetEditableOutputBusses(), outputBusses);
    return configuration;
}

TEST(IOConfigurationTest, CountsGiveOneBusPerSideThatHasChannels)
{
    // A side with no channels gets no bus at all, rather than a bus of width 0.
    const CIOConfiguration outputsOnly(0, 2, "Synth");
    EXPECT_STREQ(outputsOnly.GetName(), "Synth");
    EXPECT_TRUE(Busses(outputsOnly.GetInputBusses()).empty());
    EXPECT_EQ(Busses(outputsOnly.GetOutputBusses()), (std::vector<BusShape>{{"Output", 2, 0}}));
    // A null name reads back as an empty string, so GetName can still be compared as text.
    const CIOConfiguration stereo(2, 2, nullptr);
    EXPECT_STREQ(stereo.GetName(), "");
    EXPECT_EQ(Busses(stereo.GetInputBusses()), (std::vector<BusShape>{{"Input", 2, 0}}));
    // Given infos name the channels.
    const CInputInfo left("L");
    const CInputInfo right("R");
    const IInputInfo* names[] = {&left, &right};
    const CIOConfiguration named(2, 0, "Named", names);
    EXPECT_STREQ(named.GetInputs().GetAt(1)->GetName(), "R");
    // The cast picks the constructor that takes the interface instead of the class's own copy
    // constructor. Channel names and the single input bus have to survive that route too.
    const CIOConfiguration copy(static_cast<const IIOConfiguration&>(named));
    EXPECT_STREQ(copy.GetInputs().GetAt(0)->GetName(), "L");
    EXPECT_EQ(Busses(copy.GetInputBusses()), (std::vector<BusShape>{{"Input", 2, 0}}));
}

TEST(ProcessInfoTest, ListOfConfigurationsSizesTheMainOneWithoutBusses)
{
    const CIOConfiguration a(1, 2, "A");
    const CIOConfiguration b(3, 1, "B");
    const IIOConfiguration* list[] = {&a, &b};
    // The main counts are the maximum of each side on its own: max(1, 3) = 3 inputs and max(2, 1)
    // = 2 outputs, a pair that neither entry has. The main bus lists stay empty on this route.
    const CProcessInfo info(2, list, 1);
    EXPECT_STREQ(info.GetName(), "Main");
    EXPECT_EQ(info.GetInputs().GetCount(), 3);
    EXPECT_EQ(info.GetOutputs().GetCount(), 2);
    EXPECT_EQ(info.GetInputBusses().GetCount(), 0);
    EXPECT_EQ(info.GetOutputBusses().GetCount(), 0);
    EXPECT_EQ(info.GetDefaultIOConfiguration(), 1);
    EXPECT_STREQ(info.GetIOConfigurations().GetAt(1)->GetName(), "B");
    // Copying through the interface must bring the list and the default index along, not only the
    // main layout.
    const CProcessInfo copy(static_cast<const IProcessInfo&>(info));
    EXPECT_EQ(copy.GetIOConfigurations().GetCount(), 2);
    EXPECT_EQ(copy.GetDefaultIOConfiguration(), 1);
}

TEST(ProcessInfoTest, MakersBuildOneConfigurationPerChannelCount)
{
    // Entry i has i + 1 channels, so 3 gives layouts of 1, 2 and 3 inputs. No default is chosen,
    // which reads as -1.
    const CProcessInfo inputs = MakeProcessInfo(3);
    EXPECT_STREQ(inputs.GetName(), "Main");
    EXPECT_EQ(inputs.GetInputs().GetCount(), 3);
    EXPECT_EQ(inputs.GetOutputs().GetCount(), 0);
    EXPECT_EQ(inputs.GetDefaultIOConfiguration(), -1);
    ASSERT_EQ(inputs.GetIOConfigurations().GetCount(), 3);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(inputs.GetIOConfigurations().GetAt(i)->GetInputs().GetCount(), i + 1);
        EXPECT_EQ(inputs.GetIOConfigurations().GetAt(i)->GetOutputs().GetCount(), 0);
    }
    // This maker widens both sides together, so entry 1 has two outputs as well.
    const CProcessInfo both = MakeInOutProcessInfo(2);
    EXPECT_EQ(both.GetIOConfigurations().GetAt(1)->GetOutputs().GetCount(), 2);
}

TEST(ProcessInfoTest, UpdateBussesTakesTheConfigurationWithMostBussesThenChannels)
{
    CProcessInfo info;
    auto& list = info.GetEditableIOConfigurations();
    // Inputs and outputs are chosen separately, so the two sides of the main layout may come from
    // different entries. On the output side c and d have two busses and beat the single bus of a
    // and b; c comes first and d only ties with it.
    CIOConfiguration::Resize(list, 4);
    list.GetStorage()[0] = WithBusses(2, 2, "a", {2}, {2});
    list.GetStorage()[1] = WithBusses(4, 2, "b", {4}, {2});
    list.GetStorage()[2] = WithBusses(4, 6, "c", {4}, {2, 4});
    list.GetStorage()[3] = WithBusses(4, 6, "d", {4}, {2, 4});
    // Gives the per-side maxima, 4 inputs and 6 outputs. The offsets of 99 expected below show
    // that UpdateBusses copies the chosen busses without recomputing them.
    info.UpdateChannelCounts();
    info.UpdateBusses();
    EXPECT_EQ(info.GetInputs().GetCount(), 4);
    EXPECT_EQ(info.GetOutputs().GetCount(), 6);
    // Inputs: b and later all have one bus of 4: the first (b) wins.
    EXPECT_EQ(Busses(info.GetInputBusses()), (std::vector<BusShape>{{"bus0", 4, 99}}));
    EXPECT_EQ(Busses(info.GetOutputBusses()), (std::vector<BusShape>{{"bus0", 2, 99}, {"bus1", 4, 99}}));
    // An empty list offers nothing to choose from, and both updates have to cope with it and leave
    // zero channels.
    CProcessInfo empty;
    empty.UpdateBusses();
    empty.UpdateChannelCounts();
    EXPECT_EQ(empty.GetInputs().GetCount(), 0);
}

// Round trips through both data objects.
class ProcessInfoStoreTest : public ::testing::TestWithParam<bool>
{
protected:
    // Runs write on a fresh store and read on the result. The parameter picks the store: true goes
    // through XML text and a second parse, false reads the same memory object back. A failed
    // ASSERT returns only from this helper, so read is then not called and the caller's own checks
    // go on with the old contents.
    template <typename TWrite, typename TRead>
    void RoundTrip(TWrite write, TRead read)
    {
        if (GetParam())
        {
            CXmlDataObject xml("Root", 0);
            write(static_cast<IWriteDataStream&>(xml));
            char* text = nullptr;
            ASSERT_TRUE(xml.ToText(text));
            // ToText hands over an array that the caller has to free; owning it here also covers
            // an early return from the ASSERT below.
            std::unique_ptr<char[]> owned(text);
            CXmlDataObject again("Root", 0);
            ASSERT_TRUE(again.Parse(text, std::string(text).size()));
            read(static_cast<const IReadDataStream&>(again));
        }
        else
        {
            CMemDataObject memory;
            write(static_cast<IWriteDataStream&>(memory));
            read(static_cast<const IReadDataStream&>(memory));
        }
    }
};

TEST_P(ProcessInfoStoreTest, SingleFormRoundTripsWithOffsetsRecomputed)
{
    // An info without a list is stored in the single form. The target starts with three
    // configurations, so the count of 0 checked afterwards shows that reading drops the old list.
    CProcessInfo info(2, 2);
    CProcessInfo read = MakeInOutProcessInfo(3);
    RoundTrip(
        [&info](IWriteDataStream& s) { EXPECT_TRUE(ProcessInfoUtils::WriteProcessInfo(s, "audio_config", info)); },
        [&read](const IReadDataStream& s) { EXPECT_TRUE(ProcessInfoUtils::ReadProcessInfo(s, "audio_config", read)); });
    EXPECT_STREQ(read.GetName(), "Main");
    EXPECT_EQ(read.GetInputs().GetCount(), 2);
    EXPECT_EQ(read.GetOutputs().GetCount(), 2);
    EXPECT_EQ(read.GetIOConfigurations().GetCount(), 0);
    EXPECT_EQ(Busses(read.GetOutputBusses()), (std::vector<BusShape>{{"Output", 2, 0}}));
}

TEST_P(ProcessInfoStoreTest, ListFormRoundTripsAndRebuildsTheMainConfiguration)
{
    const CIOConfiguration mono = WithBusses(1, 1, "Mono", {1}, {1});
    const CIOConfiguration stereo = WithBusses(2, 2, "Stereo", {2}, {2});
    const CIOConfiguration sides = WithBusses(6, 6, "Sides", {2, 4}, {2, 4});
    const IIOConfiguration* list[] = {&mono, &stereo, &sides};
    const CProcessInfo info(3, list, 1);
    CProcessInfo read(5, 5);
    RoundTrip(
        [&info](IWriteDataStream& s) { EXPECT_TRUE(ProcessInfoUtils::WriteProcessInfo(s, "content", info)); },
        [&read](const IReadDataStream& s) { EXPECT_TRUE(ProcessInfoUtils::ReadProcessInfo(s, "content", read)); });
    // The constructor named the source's main configuration "Main", but the list form does not
    // bring that name back.
    EXPECT_STREQ(read.GetName(), "");
    EXPECT_EQ(read.GetDefaultIOConfiguration(), 1);
    ASSERT_EQ(read.GetIOConfigurations().GetCount(), 3);
    EXPECT_STREQ(read.GetIOConfigurations().GetAt(2)->GetName(), "Sides");
    // The main layout follows from the entries that were read: Sides is the widest, with 6 inputs
    // in two busses, and replaces the 5 by 5 layout that the target started with.
    EXPECT_EQ(read.GetInputs().GetCount(), 6);
    // Busses of 2 and 4 channels get offsets 0 and 2.
    EXPECT_EQ(Busses(read.GetIOConfigurations().GetAt(2)->GetInputBusses()),
              (std::vector<BusShape>{{"bus0", 2, 0}, {"bus1", 4, 2}}));
    EXPECT_EQ(Busses(read.GetOutputBusses()), (std::vector<BusShape>{{"bus0", 2, 0}, {"bus1", 4, 2}}));
}

TEST(ProcessInfoTest, ConfigurationSearchFindsTheFirstFit)
{
    const CIOConfiguration mono = WithBusses(1, 1, "Mono", {1}, {1});
    const CIOConfiguration stereo = WithBusses(2, 2, "Stereo", {2}, {2});
    const CIOConfiguration sideChain = WithBusses(4, 2, "Side", {2, 2}, {2});
    const CIOConfiguration stereoAgain = WithBusses(2, 2, "Stereo2", {1, 1}, {2});
    const IIOConfiguration* list[] = {&mono, &stereo, &sideChain, &stereoAgain};
    const CProcessInfo info(4, list, 0);
    // The expected value is the index in the list above, or -1 when no entry fits.
    struct Case
    {
        int inputs;
        int outputs;
        int inputBusses;
        int outputBusses;
        int expected;
    };
    // A channel count of -1 accepts any width, and a bus count of 0 or -1 accepts any number of
    // busses. A channel count of 0 is taken literally and fits nothing here. Asking for 2 in, 2
    // out and 2 input busses passes over Stereo, which has one, and ends at index 3. With the
    // inputs left open, 2 outputs and 2 input busses already fit Side at index 2.
    const Case cases[] = {
        {2, 2, 0, 0, 1},    {2, 2, -1, -1, 1}, {2, 2, 2, 0, 3},   {2, 2, 1, 1, 1},  {4, -1, 0, 0, 2},
        {-1, 2, 2, 0, 2},   {-1, -1, 0, 0, 0}, {-1, 1, 0, 0, 0},  {3, 2, 0, 0, -1}, {2, 2, 3, 0, -1},
        {2, 2, 0, 2, -1},   {0, 0, 0, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(info.FindIOConfiguration(c.inputs, c.outputs, c.inputBusses, c.outputBusses), c.expected)
            << c.inputs << " in, " << c.outputs << " out, " << c.inputBusses << "/" << c.outputBusses << " busses";
    // The main configuration alone is no list to search.
    EXPECT_EQ(CProcessInfo(2, 2).FindIOConfiguration(2, 2, 0, 0), -1);
}

INSTANTIATE_TEST_SUITE_P(XmlAndMemory, ProcessInfoStoreTest, ::testing::Values(true, false));

// A hand-written stored form with one value changed.
struct MalformedCase
{
    const char* label;
    int inputs;
    // The bus values are used for both sides, because one stored bus object is written as the
    // input and the output busses.
    int busCount;
    int busChannels;
    bool writeName;
};

TEST(ProcessInfoReadTest, BadCountsFailBeforeAnythingIsResized)
{
    // Values such as 1 << 30 are valid positive integers, so a check for negative numbers alone
    // would let them through to a resize.
    const MalformedCase cases[] = {
        {"negative inputs", -1, 1, 2, true},    {"huge inputs", 1 << 30, 1, 2, true},
        {"negative bus count", 2, -5, 2, true}, {"huge bus count", 2, 1 << 28, 2, true},
        {"negative channels", 2, 1, -2, true},  {"huge channels", 2, 1, 1 << 30, true},
    };
    for (const MalformedCase& c : cases)
    {
        CMemDataObject store;
        CMemDataObject content;
        content.WriteString("name", "Bad");
        content.WriteInt("inputs", c.inputs);
        content.WriteInt("outputs", 2);
        CMemDataObject busses;
        busses.WriteInt("count", c.busCount);
        CMemDataObject bus;
        bus.WriteString("name", "b");
        bus.WriteInt("channels", c.busChannels);
        // One bus is stored whatever the count says, so the huge count also promises busses that
        // the store does not have.
        busses.WriteObject("bus0", bus);
        content.WriteObject("input_busses", busses);
        content.WriteObject("output_busses", busses);
        store.WriteObject("config", content);
        CProcessInfo info(1, 1);
        EXPECT_FALSE(ProcessInfoUtils::ReadProcessInfo(store, "config", info)) << c.label;
        // The bounds leave open whether the info keeps its old single channel or takes over the
        // valid parts of the store. What they rule out is a size taken from the bad value.
        EXPECT_LE(info.GetInputs().GetCount(), 2) << c.label;
        EXPECT_LE(info.GetInputBusses().GetCount(), 1) << c.label;
        // A remaining bus may be the old one or the stored one, but its width has to lie between 0
        // and 2, so neither -2 nor 1 << 30 may get through.
        if (info.GetInputBusses().GetCount() == 1)
        {
            EXPECT_GE(info.GetInputBusses().GetAt(0)->GetChannelsCount(), 0) << c.label;
            EXPECT_LE(info.GetInputBusses().GetAt(0)->GetChannelsCount(), 2) << c.label;
        }
    }
}

TEST(ProcessInfoReadTest, MissingValuesFailButReadOn)
{
    // Only the input count is stored; the name, the outputs and both bus lists are absent.
    CMemDataObject store;
    CMemDataObject content;
    content.WriteInt("inputs", 3);
    store.WriteObject("config", content);
    CProcessInfo info(1, 1);
    // Missing values inside the object and a missing object both give false. After the first read
    // the default index is -1, meaning that none is chosen.
    EXPECT_FALSE(ProcessInfoUtils::ReadProcessInfo(store, "config", info));
    EXPECT_EQ(info.GetDefaultIOConfiguration(), -1);
    EXPECT_FALSE(ProcessInfoUtils::ReadProcessInfo(store, "absent", info));
}

} // namespace
