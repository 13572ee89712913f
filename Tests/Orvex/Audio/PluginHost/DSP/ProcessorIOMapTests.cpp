/*
 * Pins down how a channel map keeps its forward arrays, its derived reverse maps and its stream
 * lists in step. Setting a count or a single channel changes the forward array, and the derived
 * members must follow. Further tests cover rejected writes, equality that looks past the derived
 * members, and storage, where reading has to rebuild what was not stored. In both directions -1
 * stands for unset or unassigned.
 */
#include "Orvex/Audio/PluginHost/DSP/CProcessorIOMap.h"

#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/Serialization/CXmlDataObject.h"
#include "Orvex/Serialization/ISerialize.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using Orvex::Audio::DSP::CProcessorIOMap;
using Orvex::Serialization::CMemDataObject;
using Orvex::Serialization::CXmlDataObject;
using Orvex::Serialization::IReadDataStream;
using Orvex::Serialization::IWriteDataStream;

// Copies the map into a vector so that a whole map can be compared, and printed by the test
// library, in one expectation.
std::vector<int> Entries(const CProcessorIOMap::ChannelMap& map)
{
    std::vector<int> entries;
    for (int i = 0; i < map.GetCount(); ++i)
        entries.push_back(map[i]);
    return entries;
}

// Writes the values of a memory object as the content of a sub-object (its
// own SerializeTo writes its binary layout instead).
class CFlatValues : public Orvex::Serialization::ISerialize
{
public:
    // Keeps a reference, so the memory object must live at least as long as this wrapper; here the
    // wrapper is a temporary within one WriteObject call.
    explicit CFlatValues(const CMemDataObject& values) : m_values(values) {}
    bool SerializeTo(IWriteDataStream& stream) const override { return m_values.WriteValuesTo(stream); }

private:
    const CMemDataObject& m_values;
};

TEST(ProcessorIOMapTest, NewMapIsAutomaticAndStoresOnlyCountsAndFlag)
{
    const CProcessorIOMap map;
    EXPECT_FALSE(map.IsSet());
    EXPECT_EQ(map.GetInputsCount(), -1);
    EXPECT_EQ(map.GetOutputsCount(), -1);
    // The map has no entries yet, so even index 0 lies past its end and is answered with -1.
    EXPECT_EQ(map.GetInputMap(0), -1);
    CMemDataObject stored;
    EXPECT_TRUE(map.SerializeTo(stored));
    int count = 0;
    EXPECT_TRUE(stored.ReadInt("inputsCount", count));
    EXPECT_EQ(count, -1);
    EXPECT_TRUE(stored.ReadInt("outputsCount", count));
    EXPECT_EQ(count, -1);
    // Starts as true so that the false checked below must have come from the stream.
    bool mute = true;
    EXPECT_TRUE(stored.ReadBool("muteUnusedChannels", mute));
    EXPECT_FALSE(mute);
    EXPECT_FALSE(stored.HasValue("inputsMap"));
    EXPECT_FALSE(stored.HasValue("outputsMap"));
}

// The forward map gives the channel of a hosted input, the reverse map the hosted input of a
// channel. Going from unset to 2 inputs wires them one to one.
TEST(ProcessorIOMapTest, CountsAndChannelsRewireBothMaps)
{
    CProcessorIOMap map;
    map.SetInputsCount(2);
    EXPECT_TRUE(map.IsSet());
    EXPECT_EQ(Entries(map.GetInputsMap()), (std::vector<int>{0, 1}));
    EXPECT_EQ(Entries(map.GetInputsReverseMap()), (std::vector<int>{0, 1}));
    EXPECT_EQ(map.GetInputsStreamMap().GetCount(), 2);

    // Growing a map that is already set adds unassigned entries instead of a one to one wiring, so
    // the third input has no channel and the reverse map needs no new slot.
    CProcessorIOMap grown(map);
    grown.SetInputsCount(3);
    EXPECT_EQ(Entries(grown.GetInputsMap()), (std::vector<int>{0, 1, -1}));
    EXPECT_EQ(Entries(grown.GetInputsReverseMap()), (std::vector<int>{0, 1}));

    // The reverse map must reach channel 5, so it grows to six slots: slot 5 names input 0, slot 1
    // still names input 1, and slot 0 falls back to -1.
    map.SetInputMap(0, 5);
    EXPECT_EQ(Entries(map.GetInputsMap()), (std::vector<int>{5, 1}));
    EXPECT_EQ(Entries(map.GetInputsReverseMap()), (std::vector<int>{-1, 1, -1, -1, -1, 0}));
    EXPECT_EQ(map.GetInputMap(0), 5);
    EXPECT_EQ(map.GetInputMap(2), -1);

    // Two hosted inputs on one channel: the higher one is named.
    map.SetInputMap(0, 1);
    EXPECT_EQ(map.GetInputsReverseMap()[1], 1);

    // Unsetting empties the forward map, but the reverse map keeps the six slots it had grown to,
    // now with -1 in each.
    map.SetInputsCount(-1);
    EXPECT_FALSE(map.IsSet());
    EXPECT_EQ(map.GetInputsMap().GetCount(), 0);
    EXPECT_EQ(Entries(map.GetInputsReverseMap()), (std::vector<int>(6, -1)));
    EXPECT_EQ(map.GetInputMap(0), -1);
    CMemDataObject stored;
    EXPECT_TRUE(map.SerializeTo(stored));
    EXPECT_FALSE(stored.HasValue("inputsMap"));
}

TEST(ProcessorIOMapTest, OutputsSizeTheSilentStreams)
{
    CProcessorIOMap map;
    map.SetOutputsCount(3);
    EXPECT_EQ(map.GetSilentOutputStreams().size(), 3U);
    EXPECT_EQ(map.GetOutputsStreamMap().GetCount(), 3);
    // Output 2 joins output 0 on channel 0. The higher output is named in the reverse map, and
    // channel 2 is left without one.
    map.SetOutputMap(2, 0);
    EXPECT_EQ(Entries(map.GetOutputsReverseMap()), (std::vector<int>{2, 1, -1}));
    // A count of 0 means no outputs, which differs from the automatic -1, yet both leave the
    // arrays empty.
    map.SetOutputsCount(0);
    EXPECT_TRUE(map.GetSilentOutputStreams().empty());
    EXPECT_EQ(map.GetOutputsMap().GetCount(), 0);
}

// Accepted values are an index inside the map, a channel from -1 to 255 and a count from -1 to
// 256. A write outside these must change nothing.
TEST(ProcessorIOMapTest, WritesOutsideTheBoundsAreIgnored)
{
    CProcessorIOMap map;
    map.SetInputsCount(2);
    const CProcessorIOMap before(map);
    struct Case
    {
        const char* label;
        int index;
        int channel;
    };
    const Case cases[] = {
        {"index past the map", 2, 0}, {"negative index", -1, 0}, {"channel past the bound", 0, 256},
        {"channel below none", 0, -2}, {"huge channel", 1, 1 << 30},
    };
    for (const Case& c : cases)
    {
        map.SetInputMap(c.index, c.channel);
        EXPECT_EQ(map, before) << c.label;
        // Checked apart because equality ignores the reverse map: a rejected channel that had
        // still enlarged it would pass the comparison above.
        EXPECT_EQ(map.GetInputsReverseMap().GetCount(), 2) << c.label;
    }
    for (int count : {257, -2, 1 << 30})
    {
        map.SetInputsCount(count);
        EXPECT_EQ(map, before) << count;
    }
    // The largest count allowed, one below the rejected 257.
    map.SetInputsCount(256);
    EXPECT_EQ(map.GetInputsCount(), 256);
}

TEST(ProcessorIOMapTest, EqualityIgnoresDerivedMembers)
{
    CProcessorIOMap a;
    a.SetInputsCount(2);
    a.SetInputMap(1, 7);
    CProcessorIOMap b(a);
    EXPECT_EQ(a, b);
    // The reverse map grew on `a` only through its history.
    b.SetInputMap(1, 1);
    b.SetInputMap(1, 7);
    // Gives b four silent streams although its outputs are unset, a difference the comparison has
    // to overlook.
    b.GetSilentOutputStreams().resize(4);
    EXPECT_EQ(a, b);
    b.SetMuteUnusedChannels(true);
    EXPECT_NE(a, b);
    // The flag is put back first, so the next inequality can come only from the outputs count, 0
    // against -1.
    b.SetMuteUnusedChannels(false);
    b.SetOutputsCount(0);
    EXPECT_NE(a, b);
}

// The parameter picks the stream: true goes through XML text, false through a memory object.
class ProcessorIOMapStoreTest : public ::testing::TestWithParam<bool>
{
protected:
    // Writes `map` under "ioMap" and reads it into `read` through XML text or
    // a memory data object.
    bool RoundTrip(const CProcessorIOMap& map, CProcessorIOMap& read)
    {
        if (GetParam())
        {
            CXmlDataObject xml("Root", 0);
            EXPECT_TRUE(static_cast<IWriteDataStream&>(xml).WriteObject("ioMap", map));
            char* text = nullptr;
            EXPECT_TRUE(xml.ToText(text));
            // Takes over the buffer from ToText so that it is released with delete[] on return,
            // after Parse has read it.
            std::unique_ptr<char[]> owned(text);
            CXmlDataObject again("Root", 0);
            EXPECT_TRUE(again.Parse(text, std::string(text).size()));
            return static_cast<const IReadDataStream&>(again).ReadObject("ioMap", read);
        }
        CMemDataObject memory;
        EXPECT_TRUE(static_cast<IWriteDataStream&>(memory).WriteObject("ioMap", map));
        return static_cast<const IReadDataStream&>(memory).ReadObject("ioMap", read);
    }
};

TEST_P(ProcessorIOMapStoreTest, RoundTripGivesAnEqualMapWithItsDerivedMembers)
{
    CProcessorIOMap map;
    map.SetInputsCount(3);
    map.SetInputMap(0, 4);
    map.SetInputMap(2, 4);
    map.SetOutputsCount(2);
    map.SetOutputMap(1, -1);
    map.SetMuteUnusedChannels(true);
    CProcessorIOMap read;
    ASSERT_TRUE(RoundTrip(map, read));
    EXPECT_EQ(read, map);
    // The forward map is {4, 1, 4}: inputs 0 and 2 share channel 4, where the higher one is named,
    // and input 1 sits on channel 1.
    EXPECT_EQ(Entries(read.GetInputsReverseMap()), (std::vector<int>{-1, 1, -1, -1, 2}));
    // Output 1 has no channel, so the highest channel in use is 0 and the rebuilt map has a single
    // slot.
    EXPECT_EQ(Entries(read.GetOutputsReverseMap()), (std::vector<int>{0}));
    EXPECT_EQ(read.GetInputsStreamMap().GetCount(), 3);
    EXPECT_EQ(read.GetSilentOutputStreams().size(), 2U);

    // Back to automatic: the stored map drops the arrays on reading.
    CProcessorIOMap automatic;
    ASSERT_TRUE(RoundTrip(automatic, read));
    EXPECT_EQ(read, automatic);
    // The five slots from the first read are gone: reading rebuilds the reverse map, whereas
    // setting the count to -1 keeps its length.
    EXPECT_EQ(read.GetInputsReverseMap().GetCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(XmlAndMemory, ProcessorIOMapStoreTest, ::testing::Values(true, false));

// A stored map written by hand: counts, the "in" array and the flag.
CMemDataObject StoredMap(int inputsCount, const std::vector<int>& inputs, int storedSize)
{
    CMemDataObject stored;
    stored.WriteInt("inputsCount", inputsCount);
    // Outputs stay automatic, so a read succeeds without a stored outputs array.
    stored.WriteInt("outputsCount", -1);
    CMemDataObject array;
    // Written separately from the number of elements, so a case can claim a length that its
    // elements do not match.
    array.WriteInt("inCount", storedSize);
    for (std::size_t i = 0; i < inputs.size(); ++i)
        array.WriteInt(("in" + std::to_string(i)).c_str(), inputs[i]);
    stored.WriteObject("inputsMap", CFlatValues(array));
    stored.WriteBool("muteUnusedChannels", true);
    return stored;
}

TEST(ProcessorIOMapReadTest, StoredArrayLongerThanItsCountIsKept)
{
    const CMemDataObject stored = StoredMap(2, {3, 0, 1}, 3);
    CProcessorIOMap map;
    ASSERT_TRUE(map.DeSerializeFrom(stored));
    EXPECT_EQ(Entries(map.GetInputsMap()), (std::vector<int>{3, 0, 1}));
    // The limit for this lookup is the length of the array, not the count of 2, so the third entry
    // can still be read.
    EXPECT_EQ(map.GetInputMap(2), 1);
    // Only the first two entries reach the reverse map.
    EXPECT_EQ(Entries(map.GetInputsReverseMap()), (std::vector<int>{1, -1, -1, 0}));
    EXPECT_TRUE(map.GetMuteUnusedChannels());
}

TEST(ProcessorIOMapReadTest, MapsOutsideTheBoundsFailWithTheMapUnchanged)
{
    // Holds 257 valid channels, so the size is what makes its case fail, not a missing element.
    std::vector<int> full(257, 0);
    struct Case
    {
        const char* label;
        CMemDataObject stored;
    };
    const Case cases[] = {
        {"count above 256", StoredMap(257, {0}, 1)},
        {"count below -1", StoredMap(-2, {}, 0)},
        {"stored size above 256", StoredMap(2, full, 257)},
        {"huge stored size", StoredMap(2, {0, 1}, 1 << 30)},
        {"channel 256", StoredMap(2, {0, 256}, 2)},
        {"huge channel", StoredMap(1, {1 << 30}, 1)},
        {"channel below none", StoredMap(2, {-2, 0}, 2)},
    };
    CProcessorIOMap original;
    original.SetInputsCount(1);
    original.SetInputMap(0, 3);
    for (const Case& c : cases)
    {
        CProcessorIOMap map(original);
        EXPECT_FALSE(map.DeSerializeFrom(c.stored)) << c.label;
        EXPECT_EQ(map, original) << c.label;
        // Equality leaves the reverse map out, so it is compared separately to show that a failed
        // read did not touch it.
        EXPECT_EQ(Entries(map.GetInputsReverseMap()), Entries(original.GetInputsReverseMap())) << c.label;
    }
}

// Unlike a value out of bounds, a missing one does not undo the read: it reports failure, but the
// values it found are applied, here the count of 2.
TEST(ProcessorIOMapReadTest, MissingValuesFailUnlessTheStreamIsIncremental)
{
    CMemDataObject countsOnly;
    countsOnly.WriteInt("inputsCount", 2);
    countsOnly.WriteInt("outputsCount", -1);
    CProcessorIOMap map;
    // Set beforehand so that the reset to false by the read can be seen.
    map.SetMuteUnusedChannels(true);
    EXPECT_FALSE(map.DeSerializeFrom(countsOnly));
    EXPECT_EQ(map.GetInputsCount(), 2);
    // Without the flag a full read leaves the channels unmuted.
    EXPECT_FALSE(map.GetMuteUnusedChannels());
    // The missing array stays as it was: empty.
    EXPECT_EQ(map.GetInputsMap().GetCount(), 0);

    CMemDataObject empty;
    CProcessorIOMap kept;
    kept.SetOutputsCount(2);
    // With no counts in the stream, the earlier count of 2 and its map stay in place.
    EXPECT_FALSE(kept.DeSerializeFrom(empty));
    EXPECT_EQ(kept.GetOutputsCount(), 2);
    EXPECT_EQ(kept.GetOutputsMap().GetCount(), 2);
}

} // namespace
