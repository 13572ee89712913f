/*
 * Checks how a hosted plug-in's state is saved and restored, both as named values in a data object
 * and as a .vstpreset file. The tests save from an adapter, inspect or damage the result at byte
 * level, load it again and read the test module's log to see which plug-in calls were made. The
 * log is cleared just before the load under test, so its counts belong to that load alone. Two
 * smaller tests cover the default preset folder and the size limit of the state stream.
 */
#include "Orvex/Audio/VST3Host/CVST3PresetFile.h"
#include "Orvex/Audio/VST3Host/CVST3StateStream.h"

#include "Orvex/Audio/VST3Host/VST3HostFixture.h"
#include "Orvex/Serialization/CMemDataObject.h"
#include "Support/ScopedEnvironment.h"
#include "Support/ScopedTempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace OrvexTest
{
namespace
{

using Orvex::Audio::VST3Host::CVST3PresetFile;
using Orvex::Serialization::CMemDataObject;
using Halvane::Testing::ScopedEnvironment;
using Halvane::Testing::ScopedTempFolder;

// A file that can't be opened gives an empty vector, which callers catch by checking the size
// before they index into it.
std::vector<unsigned char> ReadVst3TestFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Overwrites `size` bytes in place, lowest byte first, and does not grow the vector, so at + size
// must lie within it. The value is 64 bits wide, so `size` may be at most 8.
void PutVst3Little(std::vector<unsigned char>& bytes, std::size_t at, std::uint64_t value, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i)
        bytes[at + i] = static_cast<unsigned char>((value >> (8 * i)) & 0xFFu);
}

std::uint64_t GetVst3Little(const std::vector<unsigned char>& bytes, std::size_t at, std::size_t size)
{
    std::uint64_t value = 0;
    // Goes from the highest byte down, so the bytes 30 00 00 00 give 0x30, that is 48.
    for (std::size_t i = size; i > 0; --i)
        value = (value << 8) | bytes[at + i - 1];
    return value;
}

class CVST3StateTests : public VST3HostFixture
{
};

TEST_F(CVST3StateTests, StateRoundTripsComponentControllerAndBypass)
{
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr);
    SetVst3ParameterThroughABlock(*adapter, 3, 5000.0);
    CMemDataObject state;
    ASSERT_TRUE(adapter->SerializeTo(state));
    std::int32_t version = 0;
    EXPECT_TRUE(state.ReadInt("version", version));
    EXPECT_EQ(version, 1);
    EXPECT_TRUE(state.HasValue("bypassed"));
    EXPECT_TRUE(state.HasValue("chunk"));
    EXPECT_TRUE(state.HasValue("controllerChunk"));

    auto other = Create();
    ASSERT_NE(other, nullptr);
    // Creating the adapter may already have logged calls; only those of the restore should count.
    Module().ClearLog();
    ASSERT_TRUE(other->DeSerializeFrom(state));
    // `other` never had the value set directly, so 5000 can only have come from the state.
    EXPECT_NEAR(other->GetVST3Processor().GetParamsAdapter().Find(3)->GetValue(), 5000.0, 1e-6);
    EXPECT_EQ(Module().CallsOf("component.setState").size(), 1U);
    // The component's state goes to the controller as well, which keeps the controller's parameter
    // values in step with the component.
    EXPECT_EQ(Module().CallsOf("controller.setComponentState").size(), 1U);

    // Without "controllerChunk" the component is still restored and passed on.
    state.RemoveValue("controllerChunk");
    // Without this the count below would be 2, the sum of both restores.
    Module().ClearLog();
    EXPECT_TRUE(other->DeSerializeFrom(state));
    EXPECT_EQ(Module().CallsOf("controller.setComponentState").size(), 1U);
}

class CVST3ControllerlessStateTests : public VST3HostFixture
{
protected:
    // Picks the test class by name; the tests below expect it to have no controller state to save.
    CVST3ControllerlessStateTests() : VST3HostFixture("HalvaneTestVST3NoController") {}
};

TEST_F(CVST3ControllerlessStateTests, StateAndPresetHoldOnlyTheComponent)
{
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr);
    CMemDataObject state;
    ASSERT_TRUE(adapter->SerializeTo(state));
    EXPECT_TRUE(state.HasValue("chunk"));
    EXPECT_FALSE(state.HasValue("controllerChunk"));

    ScopedTempFolder folder;
    const std::string path = folder.Path().string() + "/plain.vstpreset";
    ASSERT_TRUE(adapter->GetPresetSaver()->SaveFile(path.c_str()));
    const std::vector<unsigned char> bytes = ReadVst3TestFile(path);
    ASSERT_GE(bytes.size(), CVST3PresetFile::kHeaderSize);
    // The list's offset follows the 4-byte magic, the 4-byte version and the 32-character class
    // id: 4 + 4 + 32 = 40.
    const std::size_t list = static_cast<std::size_t>(GetVst3Little(bytes, 40, 8));
    // Keeps the read of the count, at list + 4 to list + 7, inside the file.
    ASSERT_LT(list + 8, bytes.size());
    // One entry: the controller's is left out, not written with size zero.
    EXPECT_EQ(GetVst3Little(bytes, list + 4, 4), 1U);
    EXPECT_TRUE(adapter->GetPresetLoader()->LoadFile(path.c_str()));
}

class CVST3PresetFileTests : public VST3HostFixture
{
};

TEST_F(CVST3PresetFileTests, WritesTheLayoutAndReadsItBack)
{
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr);
    EXPECT_STREQ(adapter->GetPresetLoader()->GetFileTypes(), "*.vstpreset");
    ScopedTempFolder folder;
    const std::string path = folder.Path().string() + "/test.vstpreset";
    ASSERT_TRUE(adapter->GetPresetSaver()->SaveFile(path.c_str()));
    const std::vector<unsigned char> bytes = ReadVst3TestFile(path);
    ASSERT_GE(bytes.size(), CVST3PresetFile::kHeaderSize);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "VST3");
    EXPECT_EQ(GetVst3Little(bytes, 4, 4), 1U);
    // The class id is stored as text, two hexadecimal digits for each of its 16 bytes.
    EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 40), "48616C76546573745653543350726F63");
    const std::size_t list = static_cast<std::size_t>(GetVst3Little(bytes, 40, 8));
    // The list ends the file: 4 bytes of tag and 4 of count, then two entries of 20 bytes, each a
    // 4-byte tag, an 8-byte offset and an 8-byte size.
    ASSERT_EQ(list + 8 + 2 * 20, bytes.size());
    EXPECT_EQ(std::string(bytes.begin() + static_cast<long>(list), bytes.begin() + static_cast<long>(list) + 4),
              "List");
    EXPECT_EQ(GetVst3Little(bytes, list + 4, 4), 2U);
    EXPECT_EQ(std::string(bytes.begin() + static_cast<long>(list) + 8, bytes.begin() + static_cast<long>(list) + 12),
              "Comp");
    // The first chunk begins directly after the 48-byte header.
    EXPECT_EQ(GetVst3Little(bytes, list + 12, 8), 48U);
    // The component state: magic, count, 15 values.
    EXPECT_EQ(GetVst3Little(bytes, list + 20, 8), 8U + 15U * 8U);
    // The second entry starts at list + 8 + 20 = list + 28, so its size is at list + 28 + 12 =
    // list + 40.
    EXPECT_EQ(std::string(bytes.begin() + static_cast<long>(list) + 28, bytes.begin() + static_cast<long>(list) + 32),
              "Cont");
    EXPECT_EQ(GetVst3Little(bytes, list + 40, 8), 8U);

    Module().ClearLog();
    ASSERT_TRUE(adapter->GetPresetLoader()->LoadFile(path.c_str()));
    EXPECT_EQ(Module().CallsOf("component.setState").size(), 1U);
    EXPECT_EQ(Module().CallsOf("controller.setComponentState").size(), 1U);
}

TEST_F(CVST3PresetFileTests, MalformedFilesAreRefusedBeforeThePluginSeesThem)
{
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr);
    std::vector<unsigned char> good;
    ASSERT_TRUE(adapter->GetPresetFile().BuildData(good));
    const std::size_t list = static_cast<std::size_t>(GetVst3Little(good, 40, 8));
    // Each case spoils one thing in an otherwise good file, so a refusal points to that one check.
    // Values are written little-endian: 0x33545357 becomes the bytes "WST3". A count of 3 needs 8
    // + 3 * 20 = 68 bytes where only 48 are left, and 0xFFFFFFFF is -1 as a signed 32-bit number.
    // The wrapping size matters because offset 48 plus 2^64 - 1 comes out as 47, which would pass
    // a plain comparison of the sum with the file's size.
    const struct
    {
        const char* what;
        std::size_t at;
        std::uint64_t value;
        std::size_t size;
        std::size_t cut; // 0: keep the whole file
    } cases[] = {
        {"empty", 0, 0, 0, 1},
        {"header only in part", 0, 0, 0, 47},
        {"magic", 0, 0x33545357, 4, 0},
        {"version 0", 4, 0, 4, 0},
        {"class id of another class", 8, 0x31, 1, 0},
        {"class id not hexadecimal", 8, 0x5A, 1, 0},
        {"list before the header", 40, 8, 8, 0},
        {"list past the end", 40, 1u << 20, 8, 0},
        {"list offset huge", 40, 0xFFFFFFFFFFFFFFF0ull, 8, 0},
        {"list tag", list, 0x5453494D, 4, 0},
        {"negative count", list + 4, 0xFFFFFFFF, 4, 0},
        {"count beyond the file", list + 4, 3, 4, 0},
        {"entry offset past the end", list + 12, 1u << 20, 8, 0},
        {"entry size past the end", list + 20, 1u << 20, 8, 0},
        {"entry size wraps", list + 20, 0xFFFFFFFFFFFFFFFFull, 8, 0},
        {"truncated list", 0, 0, 0, good.size() - 1},
        {"component chunk empty", list + 20, 0, 8, 0},
    };
    for (const auto& c : cases)
    {
        std::vector<unsigned char> bytes = good;
        // Size 0 marks a case that only cuts the file; `at` and `value` are then unused.
        if (c.size > 0)
            PutVst3Little(bytes, c.at, c.value, c.size);
        // As a cut of 0 means "keep all", the empty file can't be given by number and is
        // recognised by its name.
        if (c.cut > 0)
            bytes.resize(c.what == std::string("empty") ? 0 : c.cut);
        Module().ClearLog();
        EXPECT_FALSE(adapter->GetPresetFile().LoadData(bytes.data(), bytes.size())) << c.what;
        // Returning false is not enough: the plug-in must not have received part of a bad file
        // before the refusal.
        EXPECT_TRUE(Module().CallsOf("component.setState").empty()) << c.what;
    }
    // The untouched bytes load on the same adapter, so the refusals came from the damage and left
    // the adapter usable.
    EXPECT_TRUE(adapter->GetPresetFile().LoadData(good.data(), good.size()));
}

TEST_F(CVST3PresetFileTests, ChunksReachThePluginBoundedToThemselves)
{
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr);
    std::vector<unsigned char> bytes;
    ASSERT_TRUE(adapter->GetPresetFile().BuildData(bytes));
    // The first entry's size, patched below, is at list + 20: past the list's tag and count (8),
    // the entry's tag (4) and its offset (8).
    const std::size_t list = static_cast<std::size_t>(GetVst3Little(bytes, 40, 8));
    // A component chunk one byte short: the plug-in must not read the byte after it.
    PutVst3Little(bytes, list + 20, 8U + 15U * 8U - 1U, 8);
    Module().ClearLog();
    EXPECT_FALSE(adapter->GetPresetFile().LoadData(bytes.data(), bytes.size()));
    // The shortened chunk still lies within the file, so the component is called. It is offered
    // 127 of the 128 bytes it wrote, the last value can't be read in full, and the load fails.
    EXPECT_EQ(Module().CallsOf("component.setState").size(), 1U);
}

TEST_F(CVST3PresetFileTests, SavingChecksFirstAndLoadingAfterDetachTouchesNothing)
{
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr);
    ScopedTempFolder folder;
    const std::string path = folder.Path().string() + "/kept.vstpreset";
    ASSERT_TRUE(adapter->GetPresetSaver()->SaveFile(path.c_str()));
    const std::vector<unsigned char> before = ReadVst3TestFile(path);
    CVST3PresetFile& file = adapter->GetPresetFile();
    // After this the file object must no longer use the plug-in, so loading a good preset fails
    // and saving has nothing to write.
    file.Detach();
    EXPECT_FALSE(file.LoadFile(path.c_str()));
    // A refused save leaves the existing preset as it was.
    EXPECT_FALSE(file.SaveFile(path.c_str()));
    // Would fail if the save opened, and so emptied, the target before finding out that it can't
    // get the data.
    EXPECT_EQ(ReadVst3TestFile(path), before);
    EXPECT_FALSE(file.LoadFile((folder.Path().string() + "/missing.vstpreset").c_str()));
}

TEST(CVST3PresetFolderTests, DefaultFolderIsVST3PresetsInDocumentsWhenThere)
{
    ScopedTempFolder folder;
    ScopedEnvironment environment;
    // Points the documents folder at a temporary one, so the result does not depend on the user's
    // own folders.
    environment.Set("XDG_DOCUMENTS_DIR", folder.Path().string());
    {
        // Null pointers are enough here because only the default folder is asked for.
        CVST3PresetFile file(Steinberg::FUID(1, 2, 3, 4), nullptr, nullptr);
        // The subfolder does not exist yet, so the documents folder itself is the answer.
        EXPECT_EQ(std::string(file.GetDefaultFolder()), folder.Path().string());
    }
    ASSERT_EQ(::mkdir((folder.Path().string() + "/VST3 Presets").c_str(), 0700), 0);
    // A new object made after the folder exists, so the check does not depend on whether the first
    // one remembers its answer.
    CVST3PresetFile file(Steinberg::FUID(1, 2, 3, 4), nullptr, nullptr);
    EXPECT_EQ(std::string(file.GetDefaultFolder()), folder.Path().string() + "/VST3 Presets");
}

TEST(CVST3StateStreamTests, WritesStopAtTheLimit)
{
    Orvex::Audio::VST3Host::CVST3StateStream stream(16);
    char bytes[12] = {};
    // Starts at a value that no write reports, so both results below are known to come from the
    // stream.
    Steinberg::int32 written = -1;
    EXPECT_EQ(stream.write(bytes, 12, &written), Steinberg::kResultOk);
    EXPECT_EQ(written, 12);
    // 12 + 12 = 24 passes the limit of 16. The write is refused as a whole: the 4 bytes that would
    // still fit are not taken, 0 is reported and the size stays 12.
    EXPECT_NE(stream.write(bytes, 12, &written), Steinberg::kResultOk);
    EXPECT_EQ(written, 0);
    EXPECT_EQ(stream.getSize(), 12);
}

} // namespace
} // namespace OrvexTest
