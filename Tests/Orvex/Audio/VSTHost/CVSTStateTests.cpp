/*
 * Saves and restores a hosted VST 2 effect's state, through the adapter and through the bare state
 * record, and checks the keys written as well as what reached the effect. A test takes a stream
 * from SerializeTo or builds one by hand, passes it to DeSerializeFrom, then reads the outcome
 * from the adapter, from the effect or from the record of received calls behind Config(). Switches
 * such as Config().chunks have to be set before Create(), because the test effect fixes its flags
 * when it is constructed. The recording stream serves both ends: its names show the order of
 * writing, and its values can be read back as a state.
 */
#include "Orvex/Audio/VSTHost/CVSTStateData.h"

#include "Orvex/Audio/VSTHost/VSTHostFixture.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Orvex/Serialization/IWriteDataStream.h"

#include <limits>

namespace OrvexTest
{
namespace
{

using namespace Orvex::Audio::VSTHost;
using Orvex::Serialization::CMemDataObject;

// Records the names written, in order, and keeps the values.
class CVstRecordingWriteStream : public Orvex::Serialization::IWriteDataStream
{
public:
    // Objects, floats and 64-bit integers leave only their name. A state that used them could not
    // be read back from `values`.
    bool WriteObject(const char* name, const Orvex::Serialization::ISerialize&) override { return Note(name); }
    bool WriteBytes(const char* name, const void* data, std::size_t size) override
    {
        // The store's own result is dropped and Note reports success, so a writer is not stopped
        // early by this stream.
        values.WriteBytes(name, data, size);
        return Note(name);
    }
    bool WriteString(const char* name, const char* text) override
    {
        values.WriteString(name, text);
        return Note(name);
    }
    bool WriteDouble(const char* name, double value) override
    {
        values.WriteDouble(name, value);
        return Note(name);
    }
    bool WriteFloat(const char* name, float) override { return Note(name); }
    bool WriteInt64(const char* name, std::int64_t) override { return Note(name); }
    bool WriteInt(const char* name, std::int32_t value) override
    {
        values.WriteInt(name, value);
        return Note(name);
    }
    bool WriteBool(const char* name, bool value) override
    {
        values.WriteBool(name, value);
        return Note(name);
    }
    const Orvex::Containers::IConstNamedAttributes* GetAttributes() const override { return nullptr; }

    // Kept as a list rather than a set, so a key in the wrong place or written twice fails the
    // comparison.
    std::vector<std::string> names;
    CMemDataObject values;

private:
    bool Note(const char* name)
    {
        names.emplace_back(name);
        return true;
    }
};

class CVSTStateTests : public VSTHostFixture
{
};

TEST_F(CVSTStateTests, ParameterStateKeysInOrderAndRoundTrip)
{
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr);
    auto& parameters = adapter->GetVSTProcessor().GetParamsAdapter();
    // The program is changed before the values are set. The effect keeps values per program, so
    // values set first would stay behind in program 0.
    adapter->GetPresets()->GetAt(1)->Load();
    parameters.Find(0)->SetValue(0.25);
    parameters.Find(2)->SetValue(0.75);
    CVstRecordingWriteStream stream;
    ASSERT_TRUE(adapter->SerializeTo(stream));
    // Without chunks each parameter is written under "p" and its index, between the identifying
    // keys and the program.
    EXPECT_EQ(stream.names, (std::vector<std::string>{"version", "bypassed", "uniqueID", "p0", "p1", "p2",
                                                      "programNumber", "programName"}));

    // A fresh effect starts at program 0 with all its parameters at 0, so what is found in it
    // below came from the stream.
    auto other = Create();
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(other->DeSerializeFrom(stream.values));
    EXPECT_EQ(other->GetEffect()->dispatcher(other->GetEffect(), effGetProgram, 0, 0, nullptr, 0.0F), 1);
    // 0.25 and 0.75 are exact as floats, so passing through the effect's float parameters costs no
    // precision.
    EXPECT_DOUBLE_EQ(other->GetVSTProcessor().GetParamsAdapter().Find(0)->GetValue(), 0.25);
    EXPECT_DOUBLE_EQ(other->GetVSTProcessor().GetParamsAdapter().Find(2)->GetValue(), 0.75);
}

TEST_F(CVSTStateTests, MissingParameterTakesItsDefault)
{
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr);
    auto& parameters = adapter->GetVSTProcessor().GetParamsAdapter();
    // 0.9 is in place before the restore and the state has no "p1", so reading 0.0 afterwards
    // shows a reset and not a value left alone.
    parameters.Find(1)->SetValue(0.9);
    CMemDataObject state;
    state.WriteInt("version", 2);
    state.WriteBool("bypassed", false);
    state.WriteInt("uniqueID", adapter->GetUniqueID());
    state.WriteDouble("p0", 0.5);
    state.WriteDouble("p2", 0.125);
    // The program number and name are missing too, and the read still succeeds.
    EXPECT_TRUE(adapter->DeSerializeFrom(state));
    EXPECT_DOUBLE_EQ(parameters.Find(0)->GetValue(), 0.5);
    EXPECT_DOUBLE_EQ(parameters.Find(1)->GetValue(), 0.0);
    EXPECT_DOUBLE_EQ(parameters.Find(2)->GetValue(), 0.125);
}

// A saved state is outside input: a program the effect does not have never
// reaches it, a value is held to [0, 1] (a NaN leaves the parameter as it
// is), and the program name fits the effect's name buffer.
TEST_F(CVSTStateTests, SavedProgramsValuesAndNamesAreHeldToWhatTheEffectTakes)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct
    {
        // The effect has programs 0 to 2, so -1, 3 and both integer limits must be dropped.
        std::int32_t program;
        double value;
        std::vector<std::int64_t> programs;
        // What setParameter should get for index 0: 7.5 and infinity become 1, -1 and -infinity
        // become 0, and a NaN sends nothing.
        std::vector<float> values;
    } rows[] = {{2, 0.25, {2}, {0.25F}},
                {0, 1.0, {0}, {1.0F}},
                {-1, nan, {}, {}},
                {3, inf, {}, {1.0F}},
                {std::numeric_limits<std::int32_t>::max(), -inf, {}, {0.0F}},
                {std::numeric_limits<std::int32_t>::min(), 7.5, {}, {1.0F}},
                {1, -1.0, {1}, {0.0F}}};
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr);
    AEffect* effect = adapter->GetEffect();
    for (const auto& row : rows)
    {
        // Each program keeps its own values: 0.5 in all of them.
        for (VstInt32 program = 0; program < effect->numPrograms; ++program)
        {
            effect->dispatcher(effect, effSetProgram, 0, program, nullptr, 0.0F);
            effect->setParameter(effect, 0, 0.5F);
        }
        // Back to program 0, where a row with a dropped program number stays. The NaN row
        // therefore reads the 0.5 set above.
        effect->dispatcher(effect, effSetProgram, 0, 0, nullptr, 0.0F);
        // Cleared after the preparation, so that only calls made by the restore are compared.
        ClearReceived();
        CMemDataObject state;
        state.WriteInt("version", 2);
        state.WriteBool("bypassed", false);
        state.WriteInt("uniqueID", adapter->GetUniqueID());
        state.WriteDouble("p0", row.value);
        state.WriteInt("programNumber", row.program);
        state.WriteString("programName", "A program name well past the format's length");
        EXPECT_TRUE(adapter->DeSerializeFrom(state)) << row.program;
        EXPECT_EQ(ProgramsReceived(), row.programs) << row.program;
        EXPECT_EQ(ValuesReceived(0), row.values) << row.value;
        // Reads the program that is now current. In the first row a 0.25 sent before the switch to
        // program 2 would have gone to program 0, and this would read 0.5.
        EXPECT_EQ(effect->getParameter(effect, 0), row.values.empty() ? 0.5F : row.values.back()) << row.value;
        // 23 characters are left, which with the terminator fill 24 bytes. The name is expected
        // even in rows whose program number is dropped.
        EXPECT_STREQ(Config().lastProgramName, "A program name well pas") << row.program;
    }
}

TEST_F(CVSTStateTests, VersionOneChunkGoesToTheProgramAndSetsNoProgram)
{
    Config().chunks = true;
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr);
    const float values[3] = {0.1F, 0.2F, 0.3F};
    CMemDataObject state;
    state.WriteInt("version", 1);
    state.WriteBool("bypassed", false);
    state.WriteInt("uniqueID", adapter->GetUniqueID());
    state.WriteBytes("chunk", values, sizeof(values));
    // Present in the stream but not to be acted on: maxProgramSet stays at its initial -1.
    state.WriteInt("programNumber", 2);
    EXPECT_TRUE(adapter->DeSerializeFrom(state));
    // Index 1 marks the bytes as a single program's; 0 would mean a whole bank.
    EXPECT_EQ(Config().setChunkIndex, 1);
    EXPECT_EQ(Config().setChunkSize, static_cast<std::int64_t>(sizeof(values)));
    EXPECT_EQ(Config().maxProgramSet, -1);
    EXPECT_EQ(adapter->GetStateVersion(), 1);

    CVstRecordingWriteStream written;
    ASSERT_TRUE(adapter->SerializeTo(written));
    // The chunk takes the place of the "p" keys, and the program keys still follow it.
    EXPECT_EQ(written.names, (std::vector<std::string>{"version", "bypassed", "uniqueID", "chunk", "programNumber",
                                                       "programName"}));
}

TEST_F(CVSTStateTests, AnotherPluginsStateChangesOnlyTheBypass)
{
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr);
    CMemDataObject state;
    state.WriteInt("version", 2);
    state.WriteBool("bypassed", true);
    // Not the test effect's ID, so the read reports failure although the bypass has already been
    // taken over.
    state.WriteInt("uniqueID", 42);
    state.WriteDouble("p0", 0.5);
    state.WriteInt("programNumber", 2);
    EXPECT_FALSE(adapter->DeSerializeFrom(state));
    EXPECT_TRUE(adapter->GetVSTProcessor().IsBypassed());
    EXPECT_DOUBLE_EQ(adapter->GetVSTProcessor().GetParamsAdapter().Find(0)->GetValue(), 0.0);
    EXPECT_EQ(Config().maxProgramSet, -1);
}

TEST_F(CVSTStateTests, AChunkThatIsNoChunkFailsTheStateWrite)
{
    Config().chunks = true;
    Config().badChunk = true;
    // The effect answers each of these sizes with a null pointer, so a believable size has to fail
    // just like a negative or a huge one.
    for (const std::int64_t size : {std::int64_t{16}, std::int64_t{-4}, std::int64_t{512} * 1024 * 1024})
    {
        Config().badChunkSize = size;
        auto adapter = Create();
        ASSERT_NE(adapter, nullptr);
        CMemDataObject state;
        EXPECT_FALSE(adapter->SerializeTo(state)) << size;
        // A failed write must not leave a "chunk" key that a later read would take for real data.
        EXPECT_FALSE(state.HasValue("chunk"));
    }
}

TEST_F(CVSTStateTests, StateRecordKeepsTheParametersItRead)
{
    CMemDataObject stream;
    stream.WriteInt("version", 2);
    stream.WriteBool("bypassed", true);
    stream.WriteInt("uniqueID", 7);
    stream.WriteInt("programNumber", 1);
    stream.WriteString("programName", "One");
    // No effect is there to tell the record how many parameters to expect; it has to find p0 to p4
    // in the stream itself.
    for (int i = 0; i < 5; ++i)
        stream.WriteDouble(("p" + std::to_string(i)).c_str(), i / 10.0);
    CVSTStateData record;
    EXPECT_TRUE(record.DeSerializeFrom(stream));
    CVstRecordingWriteStream written;
    EXPECT_TRUE(record.SerializeTo(written));
    int parameters = 0;
    // "programNumber" and "programName" begin with 'p' as well; counting them would give 7 instead
    // of 5.
    for (const std::string& name : written.names)
        parameters += name[0] == 'p' && name != "programNumber" && name != "programName" ? 1 : 0;
    EXPECT_EQ(parameters, 5);
    EXPECT_FALSE(record.GetValues().HasValue("p5"));
    EXPECT_FALSE(record.GetValues().HasValue("chunk"));

    // A copy keeps the values; a stream without the identifying keys is refused.
    CVSTStateData copy(record);
    EXPECT_TRUE(copy.GetValues().HasValue("p4"));
    CMemDataObject empty;
    EXPECT_FALSE(copy.DeSerializeFrom(empty));
    // The copy held uniqueID 7 before, so a refused read also drops the earlier values.
    EXPECT_FALSE(copy.GetValues().HasValue("uniqueID"));
}

} // namespace
} // namespace OrvexTest
