// The data model's parameters, its state chunk and the host's calls that
// reach them.
#include "Common/OrvexExt/AAXPlugin/AAXPlugFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

using AaxTesting::CAaxChunkRecord;
using AAXTesting::AAXPlugTest;
using AAXTesting::kTestChunkID;
using OrvexExt::AAXPlugin::CAAXPluginParameter;
using OrvexExt::AAXPlugin::CAAXPluginParameters;

using AAXChunkTest = AAXPlugTest;
using AAXParametersTest = AAXPlugTest;

// The field is taken as a fixed 32 bytes instead of stopping at the first NUL, so a comparison
// also covers the padding behind the name.
std::string ChunkName(CAaxChunkRecord& record)
{
    return std::string(reinterpret_cast<const char*>(record.Chunk()->fName), 32);
}

// Two inputs and one output, with the bypass put in front, give the four parameters. Their order
// by index is bypass, param0, param1, output.
TEST_F(AAXParametersTest, TheBypassComesFirstThenInputsThenOutputsLeftOutOfTheControlChunk)
{
    Shape shape;
    shape.filter.params = 2;
    shape.filter.outputParams = 1;
    auto& plug = Make(shape);
    ASSERT_EQ(4, plug.GetNumberOfParameters());
    EXPECT_STREQ(CAAXPluginParameters::kMasterBypassID, plug.GetParameter(0)->Identifier());
    EXPECT_EQ("Bypass", plug.GetParameter(0)->Name());
    EXPECT_STREQ("param0", plug.GetParameter(1)->Identifier());
    EXPECT_EQ("param1", plug.GetParameter(2)->Name());
    const std::string output = plug.GetParameter(3)->Identifier();
    // The prefix has to sit at position 0. It marks the parameter as an output in the identifier,
    // and the same text serves as its name.
    EXPECT_EQ(0u, output.find("OUT:"));
    EXPECT_EQ(output, plug.GetParameter(3)->Name());

    // The bypass packet is registered on field 0 and posted with its value.
    controller.posted[AAX_SPlayerRenderFields::kBypass] = false;
    // The new value reaches the packet in two steps: the update stores it in the parameter, and
    // GenerateCoefficients then posts it to the controller.
    plug.UpdateParameterNormalizedValue(CAAXPluginParameters::kMasterBypassID, 1.0);
    plug.GenerateCoefficients();
    float bypass = 0.0F;
    // The packet is held as raw bytes, so its float is copied out instead of being read through a
    // cast pointer.
    std::memcpy(&bypass, controller.packets[AAX_SPlayerRenderFields::kBypass], sizeof(bypass));
    EXPECT_EQ(1.0F, bypass);

    // The control chunk holds inputs only: the bypass and two parameters.
    std::uint32_t size = 0;
    ASSERT_EQ(AAX_SUCCESS, plug.GetChunkSize(AAX_ControlChunkID, &size));
    // The size is a 4-byte integer and three 8-byte doubles, 4 + 24 = 28. An output counted by
    // mistake would make it 36.
    EXPECT_EQ(sizeof(std::int32_t) + 3 * sizeof(double), size);
}

TEST_F(AAXChunkTest, TwoChunksTheOwnOneSecond)
{
    auto& plug = Make();
    std::int32_t count = 0;
    ASSERT_EQ(AAX_SUCCESS, plug.GetNumberOfChunks(&count));
    EXPECT_EQ(2, count);
    AAX_CTypeID id = 0;
    ASSERT_EQ(AAX_SUCCESS, plug.GetChunkIDFromIndex(1, &id));
    EXPECT_EQ(kTestChunkID, id);
    ASSERT_EQ(AAX_SUCCESS, plug.GetChunkIDFromIndex(0, &id));
    EXPECT_EQ(AAX_ControlChunkID, id);
    // With two chunks the valid indexes are 0 and 1, so 2 is the first one past the end.
    EXPECT_EQ(AAX_ERROR_INVALID_CHUNK_INDEX, plug.GetChunkIDFromIndex(2, &id));
}

TEST_F(AAXChunkTest, TheChunkHoldsTheStateTextItsNulAndItsName)
{
    auto& plug = Make();
    std::uint32_t size = 0;
    ASSERT_EQ(AAX_SUCCESS, plug.GetChunkSize(kTestChunkID, &size));
    // The size reported is the whole record's.
    CAaxChunkRecord record(size);
    record.Chunk()->fChunkID = kTestChunkID;
    // The name field is filled with 'x' beforehand, so the zero bytes expected after the name can
    // come from GetChunk alone and not from a fresh record.
    std::memset(record.Chunk()->fName, 'x', sizeof(record.Chunk()->fName));
    ASSERT_EQ(AAX_SUCCESS, plug.GetChunk(kTestChunkID, record.Chunk(), record.bytes));
    const std::string text = record.Data();
    // The size field counts the text plus 59 bytes: a text of 100 bytes gives 159. The tests below
    // use the same 59 to get from a size back to the end of the text.
    EXPECT_EQ(static_cast<std::int32_t>(text.size()) + 59, record.Chunk()->fSize);
    EXPECT_EQ(size, static_cast<std::uint32_t>(record.Chunk()->fSize));
    EXPECT_NE(std::string::npos, text.find("<Preset"));
    // The name has 25 characters, and seven NULs fill it up to the 32 bytes of the field.
    EXPECT_EQ(std::string("Tollan Audio Plugin State") + std::string(7, '\0'), ChunkName(record));

    // Without its size asked first, each chunk writes the state anew.
    auto& internals = plug.GetInternals();
    internals.GetHostInputParams()->GetAt(1)->SetValue(0.75);
    // The new value may make a longer text than the one measured, and the size is deliberately not
    // asked again, so the record gets 4096 bytes to spare.
    CAaxChunkRecord again(size + 4096);
    ASSERT_EQ(AAX_SUCCESS, plug.GetChunk(kTestChunkID, again.Chunk(), again.bytes));
    const std::string changed = again.Data();
    EXPECT_NE(text, changed);
    // A second change, again with no size asked in between, shows that GetChunk does not hand out
    // the text of the call before it.
    internals.GetHostInputParams()->GetAt(1)->SetValue(0.25);
    ASSERT_EQ(AAX_SUCCESS, plug.GetChunk(kTestChunkID, again.Chunk(), again.bytes));
    EXPECT_NE(changed, std::string(again.Data()));
}

// The call itself succeeds in each of these cases. The answer lies in the output flag, so both
// have to be checked.
TEST_F(AAXChunkTest, CompareAnswersEqualOnlyForTheCurrentTerminatedState)
{
    auto& plug = Make();
    auto saved = SaveChunk();
    bool equal = false;
    ASSERT_EQ(AAX_SUCCESS, plug.CompareActiveChunk(saved->Chunk(), saved->bytes, &equal));
    EXPECT_TRUE(equal);

    // Not terminated where its size says.
    const std::int32_t end = saved->Chunk()->fSize - 59;
    // Taking 59 from the size gives the text's length, which is also the index of its NUL. For a
    // size of 159 that is fData[100], and the space written there removes the terminator while the
    // text stays the same.
    saved->Chunk()->fData[end] = ' ';
    ASSERT_EQ(AAX_SUCCESS, plug.CompareActiveChunk(saved->Chunk(), saved->bytes, &equal));
    EXPECT_FALSE(equal);
    // The terminator is put back so that the next difference comes from the changed parameter
    // alone.
    saved->Chunk()->fData[end] = '\0';

    plug.GetInternals().GetHostInputParams()->GetAt(1)->SetValue(0.9);
    ASSERT_EQ(AAX_SUCCESS, plug.CompareActiveChunk(saved->Chunk(), saved->bytes, &equal));
    EXPECT_FALSE(equal);
}

TEST_F(AAXChunkTest, TheOwnChunkRestoresTheStateOtherChunksChangeNothing)
{
    auto& plug = Make();
    // Index 1 of the host inputs, the adapter found under 1 and the AAX identifier "param0" are
    // the same parameter, because the bypass comes before it.
    auto& inputs = *plug.GetInternals().GetHostInputParams();
    inputs.GetAt(1)->SetValue(0.625);
    auto saved = SaveChunk();
    inputs.GetAt(1)->SetValue(0.125);

    CAaxChunkRecord control(AAX_kChunkHeaderBytes + 64);
    // Success does not mean that anything was restored: the control chunk is accepted and the
    // value set just before stays.
    EXPECT_EQ(AAX_SUCCESS, plug.SetChunk(AAX_ControlChunkID, control.Chunk(), control.bytes));
    EXPECT_DOUBLE_EQ(0.125, inputs.GetAt(1)->GetValue());

    // Counted after the edits above, so a difference later could come from the restore alone.
    const std::size_t requests = automation.requests.size();
    ASSERT_EQ(AAX_SUCCESS, plug.SetChunk(kTestChunkID, saved->Chunk(), saved->bytes));
    EXPECT_DOUBLE_EQ(0.625, inputs.GetAt(1)->GetValue());
    double normalized = 0.0;
    ASSERT_EQ(AAX_SUCCESS, plug.GetParameterNormalizedValue("param0", &normalized));
    // The restored value must also reach the AAX parameter, which answers in normalized form. The
    // adapter's own conversion supplies the expected number.
    EXPECT_NEAR(plug.GetInputAdapters().Find(1)->RealToNormalized(0.625), normalized, 1e-9);
    EXPECT_EQ(requests, automation.requests.size()) << "a restore is not automation";
    EXPECT_EQ(0u, controller.Count(AAX_eNotificationEvent_ParameterMappingChanged)) << "the names did not change";
}

// Host input that SetChunk must refuse without reading past the record.
TEST_F(AAXChunkTest, MalformedChunksAreIgnoredAndReportedRestored)
{
    auto& plug = Make();
    auto& inputs = *plug.GetInternals().GetHostInputParams();
    inputs.GetAt(1)->SetValue(0.5);
    // The good text carries 0.5 while the live value is then moved to 0.25. A record accepted by
    // mistake would therefore show up as a changed value.
    const std::string good = std::string(SaveChunk()->Data());
    inputs.GetAt(1)->SetValue(0.25);

    // A record to hand over: the text decides how much room there really is, while the size is
    // what the record claims, and the two may disagree.
    struct Case
    {
        const char* what;
        std::string text;
        std::int32_t size;
        std::int32_t extraRoom;
    };
    // The size that GetChunk would give this text. In the case with an added "x", that letter
    // stands at the index where this size puts the NUL, and the real NUL comes one byte later.
    const std::int32_t goodSize = static_cast<std::int32_t>(good.size()) + 59;
    // The room of a record whose size field says goodSize.
    const Case cases[] = {
        {"a size of 58", good, 58, 0},
        {"a negative size", good, -5, 0},
        {"a size past 256 MiB", good, 256 * 1024 * 1024 + 1, 0},
        {"a size past the record", good, goodSize + 100, 0},
        {"no NUL where the size says", good + "x", goodSize, 0},
        {"not XML", std::string(40, 'q'), 40 + 59, 0},
        {"another root", "<Other/>", 8 + 59, 0},
    };
    for (const Case& c : cases)
    {
        CAaxChunkRecord record(AAX_kChunkHeaderBytes + c.text.size() + 1 + static_cast<std::size_t>(c.extraRoom));
        record.Chunk()->fChunkID = kTestChunkID;
        // The extra byte copies the string's own NUL, so a case lacks a terminator at the claimed
        // place through its size or its text, not through this copy.
        std::memcpy(record.Chunk()->fData, c.text.c_str(), c.text.size() + 1);
        record.Chunk()->fSize = c.size;
        EXPECT_EQ(AAX_SUCCESS, plug.SetChunk(kTestChunkID, record.Chunk(), record.bytes)) << c.what;
        EXPECT_DOUBLE_EQ(0.25, inputs.GetAt(1)->GetValue()) << c.what;
        // Starting from true means that the comparison has to write false itself for each
        // malformed record.
        bool equal = true;
        plug.CompareActiveChunk(record.Chunk(), record.bytes, &equal);
        EXPECT_FALSE(equal) << c.what;
    }
    EXPECT_EQ(AAX_SUCCESS, plug.SetChunk(kTestChunkID, nullptr, 0));
}

// What the host hands over bounds what is written, and the GUI's address
// needs a pointer's room.
TEST_F(AAXChunkTest, HostCallsThatGiveTooLittleRoomWriteNothing)
{
    auto& plug = Make();
    std::uint32_t size = 0;
    ASSERT_EQ(AAX_SUCCESS, plug.GetChunkSize(kTestChunkID, &size));
    const struct
    {
        const char* what;
        std::int32_t room;
        AAX_Result result;
    } cases[] = {
        {"the size reported", static_cast<std::int32_t>(size), AAX_SUCCESS},
        {"just the text and its NUL", static_cast<std::int32_t>(size - 2), AAX_SUCCESS},
        {"one byte short", static_cast<std::int32_t>(size - 3), AAX_ERROR_NULL_OBJECT},
        {"the header alone", AAX_kChunkHeaderBytes, AAX_ERROR_NULL_OBJECT},
    };
    for (const auto& c : cases)
    {
        // The room is the record's real allocation, so a write past it would leave the buffer. The
        // reported size is the text plus 59; two bytes less still suffice, and three less are
        // refused.
        CAaxChunkRecord record(static_cast<std::size_t>(c.room));
        // A value GetChunk would never write as a size. If it is still there after a refused call,
        // the header was not partly filled in.
        record.Chunk()->fSize = -7;
        EXPECT_EQ(c.result, plug.GetChunk(kTestChunkID, record.Chunk(), record.bytes)) << c.what;
        if (c.result != AAX_SUCCESS)
        {
            EXPECT_EQ(-7, record.Chunk()->fSize) << c.what;
        }
    }

    // Any non-null value will do here: the null found afterwards must have been written by the
    // call.
    void* gui = reinterpret_cast<void*>(1);
    std::uint32_t written = 99;
    EXPECT_EQ(AAX_SUCCESS, plug.GetCustomData(CAAXPluginParameters::kGUIDataType, 8, &gui, &written));
    EXPECT_EQ(8u, written);
    EXPECT_EQ(nullptr, gui) << "the test instance has no GUI";
    std::uint32_t narrow = 0;
    // Four bytes cannot hold the 8-byte pointer, so the call fails and sets the written count back
    // from 8 to 0.
    EXPECT_EQ(AAX_ERROR_NULL_OBJECT, plug.GetCustomData(CAAXPluginParameters::kGUIDataType, 4, &narrow, &written));
    EXPECT_EQ(0u, written);
    // An unknown data type is no error; it is answered with success and a count of zero.
    EXPECT_EQ(AAX_SUCCESS, plug.GetCustomData(AAX_FourCC('o', 't', 'h', 'r'), 4, &narrow, &written));
    EXPECT_EQ(0u, written);
}

// Whole-number bounds and default give one step for each whole number: -12 to 12 makes 12 + 12 + 1
// = 25. The range 0 to 1 has 2 steps with a default of 0, but becomes continuous with 1024 steps
// once the default is 0.5.
TEST_F(AAXParametersTest, StepsAndTypesFollowTheDescription)
{
    const struct
    {
        Orvex::DataModel::Objects::CParamInfo info;
        std::int32_t steps;
        AAX_EParameterType type;
    } cases[] = {
        {Orvex::DataModel::Objects::CParamInfo(0, 0.0, 1.0, 0.0), 2, AAX_eParameterType_Discrete},
        {Orvex::DataModel::Objects::CParamInfo(1, -12.0, 12.0, 0.0), 25, AAX_eParameterType_Discrete},
        {Orvex::DataModel::Objects::CParamInfo(2, 0.0, 1.0, 0.5), 1024, AAX_eParameterType_Continuous},
        {Orvex::DataModel::Objects::CParamInfo(3, 0.0, 1.0, 0.0), 2, AAX_eParameterType_Discrete},
    };
    for (const auto& c : cases)
    {
        OrvexExt::AAXPlugin::CAAXPluginParamAdapter adapter(c.info, c.info.GetDefault(), "");
        CAAXPluginParameter parameter(adapter, "");
        EXPECT_EQ(c.steps, parameter.GetNumberOfSteps());
        EXPECT_EQ(c.type, parameter.GetType());
        // The parameter is declared after the adapter and so is destroyed first. Clearing the link
        // keeps the adapter from pointing at a dead parameter.
        adapter.SetParameter(nullptr);
    }
}

TEST_F(AAXParametersTest, AHostValueOnTheSameStepChangesNothing)
{
    auto& plug = Make();
    auto& adapter = *plug.GetInputAdapters().Find(1);
    int fired = 0;
    AAXTesting::CCountingCommand counter(fired);
    adapter.GetValueChangedEvent().Connect(&counter);
    const double current = adapter.RealToNormalized(adapter.GetValue());
    // The shift of 1e-12 is far smaller than a step, so it must not count as a change or fire the
    // event.
    plug.UpdateParameterNormalizedValue("param0", current + 1e-12);
    EXPECT_EQ(0, fired);
    plug.UpdateParameterNormalizedValue("param0", current + 0.25);
    EXPECT_EQ(1, fired);
    EXPECT_DOUBLE_EQ(adapter.NormalizedToReal(current + 0.25), adapter.GetValue());
    // The counter is a local object while the adapter lives on in the plug-in, so it has to be
    // disconnected before it goes out of scope.
    adapter.GetValueChangedEvent().DisconnectAll(&counter);
}

// An edit runs from the adapter to the host as an automation request, and comes back through
// UpdateParameterNormalizedValue, which is what stores it in the AAX parameter.
TEST_F(AAXParametersTest, ASkinEditStoresOnlyOnTheHostsAnswer)
{
    auto& plug = Make();
    auto& adapter = *plug.GetInputAdapters().Find(1);
    auto* parameter = adapter.GetParameter();
    const double before = parameter->GetValue();
    adapter.SetValue(0.8);
    EXPECT_DOUBLE_EQ(0.8, adapter.GetValue()) << "the adapter at once";
    EXPECT_DOUBLE_EQ(before, parameter->GetValue()) << "the AAX parameter waits";
    ASSERT_EQ(1u, automation.requests.size());
    EXPECT_STREQ("param0", automation.requests[0].first);
    // The test plays the host here and returns the very value that was requested.
    plug.UpdateParameterNormalizedValue("param0", automation.requests[0].second);
    EXPECT_NEAR(0.8, parameter->GetValue(), 1e-9);

    // A host that answers at once.
    automation.answer = true;
    // The answer now arrives inside SetValue, so the adapter is updated again while its own change
    // is still under way. Both sides must settle on 0.3.
    adapter.SetValue(0.3);
    EXPECT_NEAR(0.3, parameter->GetValue(), 1e-9);
    EXPECT_NEAR(0.3, adapter.GetValue(), 1e-9);
}

TEST_F(AAXParametersTest, OutputNamesAndShortenedNames)
{
    Orvex::DataModel::Objects::CParamInfo level(2, 0.0, 1.0, 0.0);
    level.SetName("Level");
    OrvexExt::AAXPlugin::CAAXPluginParamAdapter adapter(level, 0.0, CAAXPluginParameters::kOutputPrefix);
    CAAXPluginParameter parameter(adapter, CAAXPluginParameters::kOutputPrefix);
    EXPECT_STREQ("OUT:Level", parameter.Identifier());
    EXPECT_EQ("OUT:Level", parameter.Name());
    // "OUT:Level" has nine characters and does not fit into eight, so the prefix is dropped before
    // the name itself is cut.
    EXPECT_EQ("Level", parameter.ShortenedName(8));
    EXPECT_LE(parameter.ShortenedName(4).size(), 4u);
    EXPECT_EQ('L', parameter.ShortenedName(4)[0]);
    // Sixteen characters have room for the full name, so the prefix stays.
    EXPECT_EQ("OUT:Level", parameter.ShortenedName(16));

    level.SetName("Loudness Peak");
    // The result tells whether the names changed: true for the new name, false when the same one
    // is given again below.
    EXPECT_TRUE(parameter.SetNamesFromInfo("Loudness Peak", CAAXPluginParameters::kOutputPrefix));
    EXPECT_EQ("OUT:Loudness Peak", parameter.Name());
    EXPECT_LE(parameter.ShortenedName(8).size(), 8u);
    EXPECT_EQ('L', parameter.ShortenedName(8)[0]);
    EXPECT_FALSE(parameter.SetNamesFromInfo("Loudness Peak", CAAXPluginParameters::kOutputPrefix));
    adapter.SetParameter(nullptr);
}

TEST_F(AAXParametersTest, ValueTextsCarryTheUnitAndFitTheLengthAsked)
{
    Orvex::DataModel::Objects::CParamInfo gain(2, -60.0, 12.0, 0.0);
    gain.SetUnit("dB");
    OrvexExt::AAXPlugin::CAAXPluginParamAdapter adapter(gain, 0.0, "");
    CAAXPluginParameter parameter(adapter, "");
    AAX_CString text;
    ASSERT_TRUE(parameter.GetDisplayDelegate().ValueToString(-6.0, &text));
    char* converted = nullptr;
    gain.GetValueToText().ValueToText(-6.0, &converted);
    EXPECT_EQ(std::string(converted) + " dB", text);
    // ValueToText hands over an array that the caller has to free.
    delete[] converted;
    ASSERT_TRUE(parameter.GetDisplayDelegate().ValueToString(-6.0, 3, &text));
    EXPECT_LE(text.size(), 3u);
    double value = 0.0;
    // Text typed without the unit is accepted as well.
    EXPECT_TRUE(parameter.GetDisplayDelegate().StringToValue("-3", &value));
    EXPECT_DOUBLE_EQ(-3.0, value);
    adapter.SetParameter(nullptr);
}

} // namespace

namespace
{

using AAXNamesTest = AAXTesting::AAXPlugTest;

// A restore is also the moment when names are compared with the filter's descriptions. A
// difference renames the parameters and notifies the host; a second restore finds the names
// already equal and stays silent.
TEST_F(AAXNamesTest, ARestoredStateWithOtherDescriptionsRenamesOnceAndTellsTheHostOnce)
{
    auto& plug = Make();
    auto saved = SaveChunk();
    // The script now declares other names (as a restored state may bring).
    filter->Params().GetStorage()[0].SetName("Cutoff");
    ASSERT_EQ(AAX_SUCCESS, plug.SetChunk(AAXTesting::kTestChunkID, saved->Chunk(), saved->bytes));
    // The filter's first description belongs to AAX parameter 1, since index 0 is the bypass,
    // which keeps its name.
    EXPECT_EQ("Cutoff", plug.GetParameter(1)->Name());
    EXPECT_EQ("Bypass", plug.GetParameter(0)->Name());
    EXPECT_EQ(1u, controller.Count(AAX_eNotificationEvent_ParameterMappingChanged));
    // The timer finds nothing more to do.
    timers.TickAll();
    ASSERT_EQ(AAX_SUCCESS, plug.SetChunk(AAXTesting::kTestChunkID, saved->Chunk(), saved->bytes));
    EXPECT_EQ(1u, controller.Count(AAX_eNotificationEvent_ParameterMappingChanged));
}

} // namespace
