// The AAX-shaped layer's own behaviour: parameters (values through the
// taper, the host's automation, shortened names), the control chunk of the
// effect-parameters base and its packets.
#include "Platform/PluginFormats/AaxTestHost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{

using AaxTesting::CAaxAutomation;
using AaxTesting::CAaxChunkRecord;
using AaxTesting::CAaxController;

// 0..10 linear.
class CLayerTaper : public AAX_ITaperDelegate<double>
{
public:
    CLayerTaper* Clone() const override { return new CLayerTaper(); }
    double GetMaximumValue() const override { return 10.0; }
    double GetMinimumValue() const override { return 0.0; }
    // Holds a value to the range, so -1 becomes 0 and 12 becomes 10; the two conversions below do
    // not limit their input.
    double ConstrainRealValue(double value) const override { return value < 0.0 ? 0.0 : value > 10.0 ? 10.0 : value; }
    double NormalizedToReal(double normalized) const override { return normalized * 10.0; }
    double RealToNormalized(double real) const override { return real / 10.0; }
};

class CLayerDisplay : public AAX_IDisplayDelegate<double>
{
public:
    CLayerDisplay* Clone() const override { return new CLayerDisplay(); }
    // The precision argument is ignored, so both overloads give the same text.
    bool ValueToString(double value, std::int32_t, AAX_CString* text) const override { return ValueToString(value, text); }
    // The cast cuts off the fraction: 2.9 reads "2", and turning that text back gives 2.0.
    bool ValueToString(double value, AAX_CString* text) const override
    {
        *text = std::to_string(static_cast<int>(value));
        return true;
    }
    bool StringToValue(const AAX_CString& text, double* value) const override
    {
        *value = std::stod(text);
        return true;
    }
};

// The default of 5.0 is 0.5 normalized, the value the chunk tests below look for in a parameter
// that nobody has changed. The result is a bare pointer, which a caller has to put into a
// unique_ptr or hand to a parameter manager.
AAX_CParameter<double>* MakeLayerParameter(const char* id)
{
    return new AAX_CParameter<double>(id, id, 5.0, CLayerTaper(), CLayerDisplay(), true);
}

class CLayerEffect : public AAX_CEffectParameters
{
public:
    AAX_Result EffectInit() override
    {
        for (const char* id : {"A", "B", "Meter"})
            mParameterManager.AddParameter(MakeLayerParameter(id));
        // Leaves A and B as the saved parameters, so the values of a control chunk take two
        // doubles, 16 bytes, after its count.
        FilterParameterIDOnSave("Meter");
        // Only A is tied to a packet, which lets the packet test use B as a change that must post
        // nothing. The field is borrowed because the test controller has a slot for it.
        mPacketDispatcher.RegisterPacket("A", AAX_SPlayerRenderFields::kBypass);
        return AAX_SUCCESS;
    }
};

TEST(AaxParameterTest, TheHostsValueIsTakenAndEchoedToItsAutomation)
{
    std::unique_ptr<AAX_CParameter<double>> parameter(MakeLayerParameter("Gain"));
    CAaxAutomation automation;
    // No delegate is set yet, so 0.25 becomes 2.5 and leaves no record; the count of one further
    // down comes from the 0.5 alone.
    parameter->UpdateNormalizedValue(0.25);
    EXPECT_DOUBLE_EQ(2.5, parameter->GetValue());
    parameter->SetAutomationDelegate(&automation);
    parameter->UpdateNormalizedValue(0.5);
    ASSERT_EQ(1u, automation.current.size());
    EXPECT_DOUBLE_EQ(0.5, automation.current[0].second);
    // The same value again tells nobody.
    parameter->UpdateNormalizedValue(0.5);
    EXPECT_EQ(1u, automation.current.size());

    // The plug-in's write asks the host, inside a gesture, and waits for its
    // answer.
    parameter->SetValue(8.0);
    // The automation records the request, 8.0 as 0.8, but its answer flag is off, so no new value
    // comes back and the parameter stays at 5.0.
    EXPECT_DOUBLE_EQ(5.0, parameter->GetValue());
    ASSERT_EQ(1u, automation.requests.size());
    EXPECT_STREQ("Gain", automation.requests[0].first);
    EXPECT_DOUBLE_EQ(0.8, automation.requests[0].second);
    EXPECT_EQ(1u, automation.touches.size());
    EXPECT_EQ(1u, automation.releases.size());
    // Without automation it is taken at once.
    parameter->SetAutomationDelegate(nullptr);
    parameter->SetValue(8.0);
    EXPECT_DOUBLE_EQ(8.0, parameter->GetValue());
}

TEST(AaxParameterTest, ShortenedNamesAnswerTheLongestThatFits)
{
    std::unique_ptr<AAX_CParameter<double>> parameter(MakeLayerParameter("id"));
    parameter->SetName("Frequency Low");
    EXPECT_EQ("Frequency Low", parameter->ShortenedName(4)) << "nothing shortened yet";
    // Added neither by length nor by alphabet, so the lookup cannot rely on the order of
    // insertion.
    for (const char* name : {"FrqLow", "Frq", "Frequency"})
        parameter->AddShortenedName(name);
    // The names are 3, 6, 9 and 13 characters long. Length 5 is too short for "FrqLow" and gives
    // "Frq", and 12 is one short of the full name and gives "Frequency". When nothing fits, as
    // with 2, the shortest is expected, and a negative length gives the full name.
    const struct
    {
        std::int32_t length;
        const char* name;
    } cases[] = {{2, "Frq"}, {3, "Frq"}, {5, "Frq"}, {6, "FrqLow"}, {12, "Frequency"}, {13, "Frequency Low"},
                 {40, "Frequency Low"}, {-1, "Frequency Low"}};
    for (const auto& c : cases)
        EXPECT_EQ(c.name, parameter->ShortenedName(c.length)) << c.length;
}

TEST(AaxEffectParametersTest, TheControlChunkRestoresTheSavedValuesOnly)
{
    CLayerEffect saved;
    CAaxController controller;
    ASSERT_EQ(AAX_SUCCESS, saved.Initialize(&controller, nullptr, nullptr));
    saved.UpdateParameterNormalizedValue("A", 0.1);
    saved.UpdateParameterNormalizedValue("B", 0.9);
    saved.UpdateParameterNormalizedValue("Meter", 0.7);
    std::int32_t count = 0;
    AAX_CTypeID id = 0;
    ASSERT_EQ(AAX_SUCCESS, saved.GetNumberOfChunks(&count));
    EXPECT_EQ(1, count);
    ASSERT_EQ(AAX_SUCCESS, saved.GetChunkIDFromIndex(0, &id));
    EXPECT_EQ(AAX_ControlChunkID, id);
    EXPECT_EQ(AAX_ERROR_INVALID_CHUNK_INDEX, saved.GetChunkIDFromIndex(1, &id));
    std::uint32_t size = 0;
    ASSERT_EQ(AAX_SUCCESS, saved.GetChunkSize(AAX_ControlChunkID, &size));
    // GetChunkSize counts the data alone, so room for the chunk header is added here.
    CAaxChunkRecord record(AAX_kChunkHeaderBytes + size);
    ASSERT_EQ(AAX_SUCCESS, saved.GetChunk(AAX_ControlChunkID, record.Chunk(), record.bytes));
    bool equal = false;
    ASSERT_EQ(AAX_SUCCESS, saved.CompareActiveChunk(record.Chunk(), record.bytes, &equal));
    EXPECT_TRUE(equal);
    // The record still holds 0.9 for B, so this one difference has to make the comparison false.
    saved.UpdateParameterNormalizedValue("B", 0.2);
    ASSERT_EQ(AAX_SUCCESS, saved.CompareActiveChunk(record.Chunk(), record.bytes, &equal));
    EXPECT_FALSE(equal);

    CLayerEffect restored;
    ASSERT_EQ(AAX_SUCCESS, restored.Initialize(&controller, nullptr, nullptr));
    ASSERT_EQ(AAX_SUCCESS, restored.SetChunk(AAX_ControlChunkID, record.Chunk(), record.bytes));
    double value = 0.0;
    restored.GetParameterNormalizedValue("A", &value);
    EXPECT_DOUBLE_EQ(0.1, value);
    restored.GetParameterNormalizedValue("B", &value);
    EXPECT_DOUBLE_EQ(0.9, value);
    restored.GetParameterNormalizedValue("Meter", &value);
    // Meter was 0.7 when the chunk was saved, so 0.5 shows that the new effect kept its own
    // default.
    EXPECT_DOUBLE_EQ(0.5, value) << "left out of the chunk";
}

TEST(AaxEffectParametersTest, AControlChunkThatDoesNotHoldWhatItSaysIsLeftAlone)
{
    CLayerEffect effect;
    CAaxController controller;
    ASSERT_EQ(AAX_SUCCESS, effect.Initialize(&controller, nullptr, nullptr));
    const auto valueOfA = [&effect] {
        // Starts outside 0..1, so a read that fails cannot pass for the expected 0.5.
        double value = -1.0;
        effect.GetParameterNormalizedValue("A", &value);
        return value;
    };
    const struct
    {
        const char* what;
        std::int32_t count;
        // Bytes of room after the count. Two values need 16, so 8 is too few for a count of 2.
        std::size_t valueBytes;
        // The size passed to SetChunk when it is not 0; otherwise the record's real size is
        // passed.
        std::int32_t recordBytes;
        // The first value in the data. 0.25 is valid and differs from the default, so A would show
        // it if a malformed chunk were applied in part.
        double first;
    } cases[] = {
        {"a negative count", -1, 16, 0, 0.25},
        {"more values than the record holds", 1000, 16, 0, 0.25},
        {"a record shorter than its count", 2, 8, 0, 0.25},
        {"a record shorter than its header", 2, 16, 40, 0.25},
        {"a value outside 0..1", 2, 16, 0, 1.5},
    };
    for (const auto& c : cases)
    {
        CAaxChunkRecord record(AAX_kChunkHeaderBytes + sizeof(std::int32_t) + c.valueBytes);
        std::memcpy(record.Chunk()->fData, &c.count, sizeof(c.count));
        // Copied bytewise because the double follows a 4-byte count and need not be aligned. The
        // rest of the record is zero, so in the last case 1.5 is the only value out of range.
        std::memcpy(record.Chunk()->fData + sizeof(c.count), &c.first, sizeof(c.first));
        // SUCCESS is expected even for these records: the effect ignores the content and reports
        // no error.
        EXPECT_EQ(AAX_SUCCESS, effect.SetChunk(AAX_ControlChunkID, record.Chunk(),
                                               c.recordBytes != 0 ? c.recordBytes : record.bytes))
            << c.what;
        EXPECT_DOUBLE_EQ(0.5, valueOfA()) << c.what;
    }
    // No room for the values: nothing is written.
    CAaxChunkRecord small(AAX_kChunkHeaderBytes + 4);
    // An arbitrary mark. The data has room for the count but for no value, and the mark must
    // survive the failed call.
    small.Chunk()->fSize = 77;
    EXPECT_NE(AAX_SUCCESS, effect.GetChunk(AAX_ControlChunkID, small.Chunk(), small.bytes));
    EXPECT_EQ(77, small.Chunk()->fSize);
}

TEST(AaxEffectParametersTest, AChangedParametersPacketIsPostedOnItsField)
{
    CLayerEffect effect;
    CAaxController controller;
    ASSERT_EQ(AAX_SUCCESS, effect.Initialize(&controller, nullptr, nullptr));
    ASSERT_EQ(AAX_SUCCESS, effect.GenerateCoefficients());
    float posted = 0.0F;
    std::memcpy(&posted, controller.packets[AAX_SPlayerRenderFields::kBypass], sizeof(posted));
    // No parameter was changed before this first call, so the packet carries A's default as a
    // plain value, 5.0, not the normalized 0.5.
    EXPECT_FLOAT_EQ(5.0F, posted) << "a registered packet starts due";
    // The controller only ever sets this flag, so the test clears it to see whether the next call
    // posts again.
    controller.posted[AAX_SPlayerRenderFields::kBypass] = false;
    ASSERT_EQ(AAX_SUCCESS, effect.GenerateCoefficients());
    EXPECT_FALSE(controller.posted[AAX_SPlayerRenderFields::kBypass]) << "nothing changed";
    effect.UpdateParameterNormalizedValue("B", 0.3);
    effect.GenerateCoefficients();
    EXPECT_FALSE(controller.posted[AAX_SPlayerRenderFields::kBypass]) << "another parameter";
    effect.UpdateParameterNormalizedValue("A", 0.3);
    effect.GenerateCoefficients();
    std::memcpy(&posted, controller.packets[AAX_SPlayerRenderFields::kBypass], sizeof(posted));
    // 0.3 normalized is 3.0 on the 0..10 taper.
    EXPECT_FLOAT_EQ(3.0F, posted);
    EXPECT_EQ(AAX_ERROR_NULL_OBJECT, effect.UpdateParameterNormalizedValue("Nothing", 0.3));
}

} // namespace
