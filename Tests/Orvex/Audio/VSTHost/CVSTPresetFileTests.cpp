/*
 * Checks how VST 2 preset files are written and read, for single programs and whole banks, stored
 * as parameter values or as an opaque chunk. Round-trip tests go through the adapter's saver and
 * loader with real files, while the tests for odd input build the bytes by hand with MakeVstHeader
 * and PutVstWord and pass them to LoadData. Config() both sets up the fixture's effect and records
 * what reached it, so its settings are made before Create and its records are reset before the
 * step being measured.
 */
#include "Orvex/Audio/VSTHost/CVSTPresetFile.h"

#include "Orvex/Audio/VSTHost/VSTHostFixture.h"
#include "Support/ScopedTempFolder.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>

namespace OrvexTest
{
namespace
{

using namespace Orvex::Audio::VSTHost;
using Bytes = std::vector<unsigned char>;

Bytes ReadVstPresetBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Writes the word with its highest byte first, as the file format requires, and grows the data
// with zeros if it is too short. Putting a word at 56 into a 56-byte header therefore gives 60
// bytes, which is how a parameter can be appended.
void PutVstWord(Bytes& data, std::size_t at, std::uint32_t word)
{
    if (data.size() < at + 4)
        data.resize(at + 4, 0);
    data[at] = static_cast<unsigned char>(word >> 24);
    data[at + 1] = static_cast<unsigned char>(word >> 16);
    data[at + 2] = static_cast<unsigned char>(word >> 8);
    data[at + 3] = static_cast<unsigned char>(word);
}

// The caller must make sure that four bytes exist at `at`. The bytes are widened to unsigned
// before shifting, since a value of 0x80 or more shifted by 24 as an int would run into the sign
// bit.
std::uint32_t GetVstWord(const Bytes& data, std::size_t at)
{
    return (static_cast<std::uint32_t>(data[at]) << 24) | (static_cast<std::uint32_t>(data[at + 1]) << 16) |
           (static_cast<std::uint32_t>(data[at + 2]) << 8) | data[at + 3];
}

// Fills in only the magic at 0, the kind at 8, the version at 12 and the count at 24. The size
// field at 4 and the rest stay zero, and files built this way still load, so the reader does not
// depend on them. A program's name starts at 28 and its values or chunk size at 56; a bank's
// records or chunk size start at 156.
Bytes MakeVstHeader(VstInt32 fxMagic, std::int32_t count, std::size_t size, std::int32_t version = 1)
{
    Bytes data(size, 0);
    PutVstWord(data, 0, static_cast<std::uint32_t>(VstFourCharCode('C', 'c', 'n', 'K')));
    PutVstWord(data, 8, static_cast<std::uint32_t>(fxMagic));
    PutVstWord(data, 12, static_cast<std::uint32_t>(version));
    PutVstWord(data, 24, static_cast<std::uint32_t>(count));
    return data;
}

class CVSTPresetFileTests : public VSTHostFixture
{
protected:
    Halvane::Testing::ScopedTempFolder m_folder;
};

// Only a lower-case ".fxb" makes a bank; with ".FXB" the file is a single program of kind FxCk.
// Its size is the 56-byte header plus three 4-byte values, 68 in all.
TEST_F(CVSTPresetFileTests, UpperCaseFxbSavesAProgramWithATerminatedName)
{
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr);
    AEffect* effect = adapter->GetEffect();
    char name[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ12";
    effect->dispatcher(effect, effSetProgramName, 0, 0, name, 0.0F);
    const std::string path = m_folder / "one.FXB";
    ASSERT_TRUE(adapter->GetPresetSaver()->SaveFile(path.c_str()));
    const Bytes data = ReadVstPresetBytes(path);
    ASSERT_EQ(data.size(), 56U + 4 * 3);
    EXPECT_EQ(GetVstWord(data, 8), static_cast<std::uint32_t>(VstFourCharCode('F', 'x', 'C', 'k')));
    // The name field covers bytes 28 to 55. The 28 characters given would fill it completely, so
    // the last one, "2", gives way to the NUL at byte 55.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.data() + 28)), "ABCDEFGHIJKLMNOPQRSTUVWXYZ1");
    EXPECT_EQ(data[55], 0);
    EXPECT_STREQ(adapter->GetPresetLoader()->GetFileTypes(), "*.fxp;*.fxb");
}

TEST_F(CVSTPresetFileTests, OwnBankRoundTripRestoresEveryProgramAndTheCurrentOne)
{
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr);
    AEffect* effect = adapter->GetEffect();
    for (int p = 0; p < 3; ++p)
    {
        effect->dispatcher(effect, effSetProgram, 0, p, nullptr, 0.0F);
        // Programs 0, 1 and 2 get 0.1, 0.2 and 0.3, so a mix-up of their order would show.
        effect->setParameter(effect, 0, 0.1F * static_cast<float>(p + 1));
    }
    effect->dispatcher(effect, effSetProgram, 0, 1, nullptr, 0.0F);
    const std::string path = m_folder / "bank.fxb";
    ASSERT_TRUE(adapter->GetPresetSaver()->SaveFile(path.c_str()));
    // Whatever the saver does to collect all the programs, the effect must be back on program 1
    // afterwards.
    EXPECT_EQ(effect->dispatcher(effect, effGetProgram, 0, 0, nullptr, 0.0F), 1);

    for (int p = 0; p < 3; ++p)
    {
        effect->dispatcher(effect, effSetProgram, 0, p, nullptr, 0.0F);
        effect->setParameter(effect, 0, 0.9F);
    }
    // The effect is put on a program other than the one current at the save, so that the check
    // after loading can tell the two apart.
    effect->dispatcher(effect, effSetProgram, 0, 2, nullptr, 0.0F);
    ASSERT_TRUE(adapter->GetPresetLoader()->LoadFile(path.c_str()));
    // A bank applies every program and ends on the effect's current one.
    EXPECT_EQ(effect->dispatcher(effect, effGetProgram, 0, 0, nullptr, 0.0F), 2);
    for (int p = 0; p < 3; ++p)
    {
        effect->dispatcher(effect, effSetProgram, 0, p, nullptr, 0.0F);
        EXPECT_FLOAT_EQ(effect->getParameter(effect, 0), 0.1F * static_cast<float>(p + 1)) << p;
    }
}

// The parameter is cleared between saving and loading, so 0.5 can come only from the file. In VST
// 2 an index of 1 with a chunk means a single program, and 0 means the whole bank.
TEST_F(CVSTPresetFileTests, ChunkProgramRoundTrip)
{
    Config().chunks = true;
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr);
    AEffect* effect = adapter->GetEffect();
    effect->setParameter(effect, 1, 0.5F);
    const std::string path = m_folder / "chunk.fxp";
    ASSERT_TRUE(adapter->GetPresetSaver()->SaveFile(path.c_str()));
    effect->setParameter(effect, 1, 0.0F);
    ASSERT_TRUE(adapter->GetPresetLoader()->LoadFile(path.c_str()));
    EXPECT_EQ(Config().setChunkIndex, 1);
    EXPECT_FLOAT_EQ(effect->getParameter(effect, 1), 0.5F);
}

TEST_F(CVSTPresetFileTests, MalformedFilesAreRefusedWithoutReachingTheEffect)
{
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr);
    CVSTPresetFile& file = adapter->GetPresetFile();
    const VstInt32 fxck = VstFourCharCode('F', 'x', 'C', 'k');
    const VstInt32 fpch = VstFourCharCode('F', 'P', 'C', 'h');
    const VstInt32 fbch = VstFourCharCode('F', 'B', 'C', 'h');
    const VstInt32 fxbk = VstFourCharCode('F', 'x', 'B', 'k');
    // A bank's chunk data starts at byte 160, so 170 bytes leave room for 10 while the size field
    // claims 11.
    Bytes oversizeChunk = MakeVstHeader(fbch, 1, 170);
    PutVstWord(oversizeChunk, 156, 11);
    Bytes negativeChunk = MakeVstHeader(fpch, 1, 70);
    // Read as a signed number this is -16, which a check for "too large" alone would let through.
    PutVstWord(negativeChunk, 56, 0xFFFFFFF0U);
    Bytes shortProgram = MakeVstHeader(fxck, 3, 60);
    // By plain arithmetic -1 parameters would need 56 - 4 = 52 bytes, which the file has, so the
    // count itself must be checked.
    Bytes negativeParams = MakeVstHeader(fxck, -1, 56);
    // The first record starts at 156 and its count ends at 184, so 183 bytes is one too few.
    Bytes shortBank = MakeVstHeader(fxbk, 2, 183);
    // Three records of 68 bytes would need 156 + 204 = 360 bytes, but with one record added the
    // file has 224.
    Bytes truncatedBank = MakeVstHeader(fxbk, 3, 156);
    Bytes record = MakeVstHeader(fxck, 3, 68);
    truncatedBank.insert(truncatedBank.end(), record.begin(), record.end());
    const struct
    {
        const char* what;
        Bytes data;
    } rows[] = {
        {"27 bytes", Bytes(27, 0)},
        {"version 2", MakeVstHeader(fxck, 3, 68, 2)},
        {"other magic", MakeVstHeader(VstFourCharCode('X', 'x', 'X', 'x'), 3, 68)},
        {"program chunk header cut", MakeVstHeader(fpch, 1, 59)},
        {"bank chunk header cut", MakeVstHeader(fbch, 1, 159)},
        {"bank chunk past the file", oversizeChunk},
        {"negative chunk size", negativeChunk},
        {"program record cut", shortProgram},
        {"negative parameter count", negativeParams},
        {"bank without its first record's count", shortBank},
        {"bank records past the file", truncatedBank},
    };
    for (const auto& row : rows)
    {
        // Reset for each row, so that a chunk passed on by one row cannot be hidden by, or blamed
        // on, another.
        Config().setChunkIndex = -1;
        EXPECT_FALSE(file.LoadData(row.data.data(), row.data.size())) << row.what;
        EXPECT_EQ(Config().setChunkIndex, -1) << row.what;
    }
    EXPECT_FALSE(file.LoadFile((m_folder / "missing.fxp").c_str()));
}

TEST_F(CVSTPresetFileTests, ValuesAndProgramsPastTheEffectsOwnAreSkipped)
{
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr);
    CVSTPresetFile& file = adapter->GetPresetFile();
    // Ten values are supplied to an effect with three parameters, so the highest index set must be
    // 2.
    Bytes program = MakeVstHeader(VstFourCharCode('F', 'x', 'C', 'k'), 10, 56 + 40);
    // All 28 bytes of the name field are filled with no NUL, so the reader has to stop at the end
    // of the field by itself. The 23 characters expected below and their NUL take up 24 bytes.
    std::memcpy(program.data() + 28, "Twenty-eight characters long", 28);
    EXPECT_TRUE(file.LoadData(program.data(), program.size()));
    EXPECT_EQ(Config().maxParamIndexSet, 2);
    // Cut to what the effect's name buffer holds with its NUL.
    EXPECT_STREQ(Config().lastProgramName, "Twenty-eight characters");

    Bytes bank = MakeVstHeader(VstFourCharCode('F', 'x', 'B', 'k'), 5, 156);
    for (int p = 0; p < 5; ++p)
    {
        Bytes record = MakeVstHeader(VstFourCharCode('F', 'x', 'C', 'k'), 3, 68);
        bank.insert(bank.end(), record.begin(), record.end());
    }
    // Cleared so that the 2 below comes from loading this bank of five programs and not from an
    // earlier step.
    Config().maxProgramSet = -1;
    EXPECT_TRUE(file.LoadData(bank.data(), bank.size()));
    EXPECT_EQ(Config().maxProgramSet, 2);
}

// A value of a preset file is held to [0, 1]; a NaN leaves the parameter as
// it is.
TEST_F(CVSTPresetFileTests, ValuesOutsideTheUnitRangeAreHeldToIt)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        float value;
        std::vector<float> received;
    } rows[] = {{0.25F, {0.25F}}, {nan, {}}, {inf, {1.0F}}, {-inf, {0.0F}}, {7.5F, {1.0F}}, {-1.0F, {0.0F}}};
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr);
    AEffect* effect = adapter->GetEffect();
    for (const auto& row : rows)
    {
        // The starting value is set before the record is cleared, so the list holds only what the
        // load sends. For the NaN row that list must stay empty and the parameter must still be
        // 0.5.
        effect->setParameter(effect, 0, 0.5F);
        ClearReceived();
        Bytes program = MakeVstHeader(VstFourCharCode('F', 'x', 'C', 'k'), 1, 56);
        std::uint32_t word = 0;
        // Copies the bits of the float unchanged, without converting the number, so NaN and the
        // infinities reach the file intact; 0.25 becomes 0x3E800000.
        std::memcpy(&word, &row.value, sizeof(word));
        PutVstWord(program, 56, word);
        EXPECT_TRUE(adapter->GetPresetFile().LoadData(program.data(), program.size())) << row.value;
        EXPECT_EQ(ValuesReceived(0), row.received) << row.value;
        EXPECT_EQ(effect->getParameter(effect, 0), row.received.empty() ? 0.5F : row.received.back()) << row.value;
    }
}

TEST_F(CVSTPresetFileTests, AFailedSaveAnswersFalseAndKeepsTheOldFile)
{
    auto adapter = Create();
    ASSERT_NE(adapter, nullptr);
    EXPECT_FALSE(adapter->GetPresetSaver()->SaveFile((m_folder / "no/such/folder.fxp").c_str()));
    // The target is a folder: the rename over it fails and it stays.
    std::filesystem::create_directory(m_folder / "taken.fxp");
    EXPECT_FALSE(adapter->GetPresetSaver()->SaveFile((m_folder / "taken.fxp").c_str()));
    EXPECT_TRUE(std::filesystem::is_directory(m_folder / "taken.fxp"));
    // The data is first written beside the target under this longer name, and a failed rename must
    // not leave that file behind.
    EXPECT_FALSE(std::filesystem::exists(m_folder / "taken.fxp.saving"));
    // An effect whose chunk is no chunk saves nothing.
    adapter.reset();
    // The first adapter has been released by now, and the settings are changed before Create so
    // that the new effect starts with them.
    Config().chunks = true;
    Config().badChunk = true;
    Config().badChunkSize = 8;
    adapter = Create();
    ASSERT_NE(adapter, nullptr);
    EXPECT_FALSE(adapter->GetPresetSaver()->SaveFile((m_folder / "bad.fxp").c_str()));
    EXPECT_FALSE(std::filesystem::exists(m_folder / "bad.fxp"));
}

} // namespace
} // namespace OrvexTest
