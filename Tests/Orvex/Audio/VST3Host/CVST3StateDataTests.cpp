/*
 * Checks the record that holds a plug-in's saved values between reading and writing them. It takes
 * the keys it knows from a data object, drops others and writes the same values out again, also
 * from a copy. A missing key makes a strict read fail and clears the byte chunks held before,
 * while a lenient stream leaves them in place.
 */
#include "Orvex/Audio/VST3Host/CVST3StateData.h"

#include "Orvex/Serialization/CMemDataObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace OrvexTest
{
namespace
{

using Orvex::Audio::VST3Host::CVST3StateData;
using Orvex::Serialization::CMemDataObject;

// A stream that accepts missing values.
class CVst3LenientValues : public CMemDataObject
{
public:
    // This answer is the only difference from CMemDataObject, so it alone decides how missing keys
    // are treated.
    bool IsIncremental() const override { return true; }
};

std::string Vst3RecordBytes(const CMemDataObject& values, const char* name)
{
    unsigned char* data = nullptr;
    std::size_t size = 0;
    if (!values.ReadBytes(name, data, size))
        return "<none>";
    // ReadBytes hands over an array that the caller must free with delete[].
    std::unique_ptr<unsigned char[]> owned(data);
    return std::string(reinterpret_cast<const char*>(owned.get()), size);
}

TEST(CVST3StateDataTests, KeepsTheKeysAndWritesWhatItHolds)
{
    CMemDataObject state;
    state.WriteInt("version", 1);
    state.WriteBool("bypassed", true);
    state.WriteBytes("chunk", "component", 9);
    state.WriteBytes("controllerChunk", "ui", 2);
    state.WriteInt("unrelated", 7);
    CVST3StateData record;
    ASSERT_TRUE(record.DeSerializeFrom(state));
    EXPECT_EQ(Vst3RecordBytes(record.GetValues(), "chunk"), "component");
    EXPECT_EQ(Vst3RecordBytes(record.GetValues(), "controllerChunk"), "ui");
    EXPECT_FALSE(record.GetValues().HasValue("unrelated"));

    CMemDataObject written;
    // Writes from a temporary copy, so the test also shows that copying a record carries its
    // values along.
    ASSERT_TRUE(CVST3StateData(record).SerializeTo(written));
    std::int32_t version = 0;
    bool bypassed = false;
    EXPECT_TRUE(written.ReadInt("version", version));
    EXPECT_EQ(version, 1);
    EXPECT_TRUE(written.ReadBool("bypassed", bypassed));
    EXPECT_TRUE(bypassed);
    EXPECT_EQ(Vst3RecordBytes(written, "controllerChunk"), "ui");
}

TEST(CVST3StateDataTests, MissingKeysGoUnlessTheStreamIsLenient)
{
    CMemDataObject full;
    full.WriteInt("version", 1);
    full.WriteBool("bypassed", false);
    full.WriteBytes("chunk", "first", 5);
    full.WriteBytes("controllerChunk", "ui", 2);

    CVST3StateData lenient;
    ASSERT_TRUE(lenient.DeSerializeFrom(full));
    CVst3LenientValues partial;
    // "version" and both chunks are missing here, yet the read succeeds and the chunks from `full`
    // stay.
    partial.WriteBool("bypassed", true);
    EXPECT_TRUE(lenient.DeSerializeFrom(partial));
    EXPECT_EQ(Vst3RecordBytes(lenient.GetValues(), "chunk"), "first");
    EXPECT_EQ(Vst3RecordBytes(lenient.GetValues(), "controllerChunk"), "ui");

    CVST3StateData strict;
    ASSERT_TRUE(strict.DeSerializeFrom(full));
    CMemDataObject withoutChunk;
    withoutChunk.WriteInt("version", 1);
    withoutChunk.WriteBool("bypassed", false);
    EXPECT_FALSE(strict.DeSerializeFrom(withoutChunk));
    // A failed read does not fall back on the earlier values: "first" and "ui" from `full` are
    // gone as well.
    EXPECT_FALSE(strict.GetValues().HasValue("chunk"));
    EXPECT_FALSE(strict.GetValues().HasValue("controllerChunk"));
}

} // namespace
} // namespace OrvexTest
