/*
 * Loads and saves an effect's programs and banks in the FXP and FXB layouts, as plain parameter
 * values or as the effect's opaque chunk. LoadFile reads the bytes and LoadData picks the layout
 * by its magic word, while SaveFile picks program or bank by the file name and BuildData picks
 * values or chunk by the effect's flags. Both directions act on the live effect. A bank of plain
 * values is handled by selecting programs one after another, so the selected program is noted
 * first and returned to at the end.
 */
#include "Orvex/Audio/VSTHost/CVSTPresetFile.h"

#include "Orvex/Audio/VSTHost/PluginFileWriting.h"

#include "Orvex/Audio/VSTHost/VSTChunk.h"
#include "Orvex/Audio/VSTHost/VSTHostSettings.h"
#include "Orvex/Audio/VSTHost/VSTInputBounds.h"
#include "Orvex/System/SpecialFolders.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace Orvex::Audio::VSTHost
{

namespace
{

// Seven 4-byte words precede the name, so it starts at 28 and a program's values start at 28 + 28
// = 56. A bank has 128 bytes in place of the name, giving 156. The chunk layouts add a 4-byte
// chunk size: 60 and 160.
constexpr std::size_t kFxNameOffset = 28;
constexpr std::size_t kFxNameSize = 28;
constexpr std::size_t kFxProgramHeader = 56;
constexpr std::size_t kFxProgramChunkHeader = 60;
constexpr std::size_t kFxBankHeader = 156;
constexpr std::size_t kFxBankChunkHeader = 160;
// The bank header and the first program record's count of parameters.
constexpr std::size_t kFxBankFirstRecord = kFxBankHeader + 28;

// CcnK opens every layout, and the word at offset 8 tells them apart: FxCk is a program of values,
// FPCh a program chunk, FxBk a bank of values and FBCh a bank chunk.
const VstInt32 kCcnK = VstFourCharCode('C', 'c', 'n', 'K');
const VstInt32 kFxCk = VstFourCharCode('F', 'x', 'C', 'k');
const VstInt32 kFPCh = VstFourCharCode('F', 'P', 'C', 'h');
const VstInt32 kFxBk = VstFourCharCode('F', 'x', 'B', 'k');
const VstInt32 kFBCh = VstFourCharCode('F', 'B', 'C', 'h');

// Numbers are stored with the high byte first whatever the host's order: the bytes 00 00 01 02
// give 258.
std::uint32_t ReadFxWord(const unsigned char* at)
{
    return (static_cast<std::uint32_t>(at[0]) << 24) | (static_cast<std::uint32_t>(at[1]) << 16) |
           (static_cast<std::uint32_t>(at[2]) << 8) | static_cast<std::uint32_t>(at[3]);
}

std::int32_t ReadFxInt(const unsigned char* at)
{
    return static_cast<std::int32_t>(ReadFxWord(at));
}

float ReadFxFloat(const unsigned char* at)
{
    const std::uint32_t word = ReadFxWord(at);
    float value = 0.0F;
    // Copies the bits instead of converting the number: the word 0x3f800000 becomes 1.0.
    std::memcpy(&value, &word, sizeof(value));
    return value;
}

// Reverses the four bytes: 0x11223344 becomes 0x44332211.
std::uint32_t SwapFxWord(std::uint32_t word)
{
    return (word >> 24) | ((word >> 8) & 0xff00U) | ((word << 8) & 0xff0000U) | (word << 24);
}

// Magic words are taken in either byte order.
bool IsFxMagic(const unsigned char* at, VstInt32 magic)
{
    const std::uint32_t word = ReadFxWord(at);
    const auto expected = static_cast<std::uint32_t>(magic);
    return word == expected || SwapFxWord(word) == expected;
}

void AppendFxInt(std::vector<unsigned char>& out, std::int32_t value)
{
    const auto word = static_cast<std::uint32_t>(value);
    out.push_back(static_cast<unsigned char>(word >> 24));
    out.push_back(static_cast<unsigned char>(word >> 16));
    out.push_back(static_cast<unsigned char>(word >> 8));
    out.push_back(static_cast<unsigned char>(word));
}

void AppendFxFloat(std::vector<unsigned char>& out, float value)
{
    std::uint32_t word = 0;
    std::memcpy(&word, &value, sizeof(word));
    AppendFxInt(out, static_cast<std::int32_t>(word));
}

// chunkMagic, byteSize, fxMagic, version, fxID, fxVersion and the count.
void AppendFxHeader(std::vector<unsigned char>& out, const AEffect* effect, VstInt32 fxMagic, std::int32_t count)
{
    AppendFxInt(out, kCcnK);
    AppendFxInt(out, 0);
    AppendFxInt(out, fxMagic);
    AppendFxInt(out, 1);
    AppendFxInt(out, effect->uniqueID);
    AppendFxInt(out, effect->version);
    AppendFxInt(out, count);
}

void AppendCurrentProgramName(std::vector<unsigned char>& out, AEffect* effect)
{
    char name[256] = {};
    effect->dispatcher(effect, effGetProgramName, 0, 0, name, 0.0F);
    // Leaves at most 27 characters, so the 28-byte field below ends in at least one NUL.
    name[kFxNameSize - 1] = '\0';
    const std::size_t at = out.size();
    out.resize(at + kFxNameSize, 0);
    std::memcpy(out.data() + at, name, std::strlen(name));
}

} // namespace

CVSTPresetFile::CVSTPresetFile(AEffect* effect) : m_effect(effect)
{
    // The folder arrives as a new[] array that must be freed here; on null the default folder
    // stays empty.
    if (char* folder = System::GetDocumentsFolder())
    {
        m_defaultFolder = folder;
        delete[] folder;
    }
}

void CVSTPresetFile::SetProgramName(const unsigned char* name)
{
    // The file's 28 bytes need not end in a NUL, and the effect's name
    // holds fewer: it gets a terminated copy that fits.
    VSTProgramName copy(reinterpret_cast<const char*>(name), kFxNameSize);
    m_effect->dispatcher(m_effect, effSetProgramName, 0, 0, copy.text, 0.0F);
}

// Applies one record to whichever program is selected now, so a bank load must select the program
// first. The record is checked before the effect is touched.
bool CVSTPresetFile::ReadProgramRecord(const unsigned char* data, std::size_t available)
{
    if (available < kFxProgramHeader || !IsFxMagic(data, kCcnK) || !IsFxMagic(data + 8, kFxCk))
        return false;
    const std::int32_t count = ReadFxInt(data + 24);
    // The 64-bit product keeps a huge count from wrapping to a small size. A count of 3 needs 56 +
    // 12 = 68 bytes.
    if (count < 0 || kFxProgramHeader + 4 * static_cast<std::uint64_t>(count) > available)
        return false;
    SetProgramName(data + kFxNameOffset);
    // Values past the effect's own parameters are skipped.
    const std::int32_t applied = std::min(count, std::max(m_effect->numParams, 0));
    for (std::int32_t i = 0; i < applied; ++i)
    {
        float value = 0.0F;
        // A value that the bound check turns down leaves its parameter as it was, and the rest of
        // the record is still applied.
        if (BoundVstParameterValue(ReadFxFloat(data + kFxProgramHeader + 4 * static_cast<std::size_t>(i)), value))
            m_effect->setParameter(m_effect, i, value);
    }
    return true;
}

bool CVSTPresetFile::LoadData(const unsigned char* data, std::size_t size)
{
    // These 28 bytes cover the words read before the layout is known; each branch then checks its
    // own larger minimum.
    if (data == nullptr || size < kFxNameOffset)
        return false;
    if (!IsFxMagic(data, kCcnK) || ReadFxInt(data + 12) > 1)
        return false;
    if (IsFxMagic(data + 8, kFxCk))
        return ReadProgramRecord(data, size);
    if (IsFxMagic(data + 8, kFPCh) || IsFxMagic(data + 8, kFBCh))
    {
        const bool bank = IsFxMagic(data + 8, kFBCh);
        const std::size_t header = bank ? kFxBankChunkHeader : kFxProgramChunkHeader;
        if (size < header)
            return false;
        // The size word is the last one of the header, at offset 56 for a program and 156 for a
        // bank. The earlier check makes size - header safe from wrapping, and testing for a
        // negative size first makes the unsigned cast valid.
        const std::int64_t chunkSize = ReadFxInt(data + header - 4);
        if (chunkSize < 0 || static_cast<std::uint64_t>(chunkSize) > size - header ||
            chunkSize > GetVSTHostSettings().maxChunkBytes)
            return false;
        // The index tells the effect what the chunk covers: 0 for the whole bank, 1 for the
        // current program. It gets a pointer into the caller's buffer, not a copy.
        m_effect->dispatcher(m_effect, effSetChunk, bank ? 0 : 1, static_cast<VstIntPtr>(chunkSize),
                             const_cast<unsigned char*>(data + header), 0.0F);
        // The name follows the chunk so that the file's name is the one set last. A bank chunk has
        // no name field.
        if (!bank)
            SetProgramName(data + kFxNameOffset);
        return true;
    }
    if (IsFxMagic(data + 8, kFxBk))
    {
        if (size < kFxBankFirstRecord)
            return false;
        const std::int32_t programs = ReadFxInt(data + 24);
        const std::int32_t params = ReadFxInt(data + kFxBankHeader + 24);
        if (programs < 0 || params < 0)
            return false;
        // The first record's parameter count sets the stride for all of them. With 2 parameters a
        // record takes 56 + 8 = 64 bytes, so record 3 starts at 156 + 3 * 64 = 348.
        const std::uint64_t recordSize = kFxProgramHeader + 4 * static_cast<std::uint64_t>(params);
        // Programs past the effect's own are skipped.
        const std::int32_t applied = std::min(programs, std::max(m_effect->numPrograms, 0));
        const auto current = static_cast<std::int32_t>(m_effect->dispatcher(m_effect, effGetProgram, 0, 0, nullptr, 0.0F));
        const auto recordAt = [&](std::int32_t index) -> const unsigned char* {
            const std::uint64_t start = kFxBankHeader + static_cast<std::uint64_t>(index) * recordSize;
            return start + recordSize <= size ? data + start : nullptr;
        };
        for (std::int32_t i = 0; i < applied; ++i)
        {
            // The selected program is left for last, so the effect ends on it with its newly
            // loaded values.
            if (i == current)
                continue;
            const unsigned char* record = recordAt(i);
            if (record == nullptr)
                return false;
            m_effect->dispatcher(m_effect, effSetProgram, 0, i, nullptr, 0.0F);
            if (!ReadProgramRecord(record, static_cast<std::size_t>(recordSize)))
                return false;
        }
        // The index came from the effect itself, so it is checked against the effect's programs
        // before being selected.
        if (IsVstProgramOfEffect(m_effect, current))
        {
            m_effect->dispatcher(m_effect, effSetProgram, 0, current, nullptr, 0.0F);
            if (current < applied)
                if (const unsigned char* record = recordAt(current))
                    return ReadProgramRecord(record, static_cast<std::size_t>(recordSize));
        }
        return true;
    }
    return false;
}

bool CVSTPresetFile::LoadFile(const char* path)
{
    if (path == nullptr)
        return false;
    std::FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
        return false;
    std::vector<unsigned char> data;
    unsigned char buffer[65536];
    std::size_t read = 0;
    while ((read = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
    {
        data.insert(data.end(), buffer, buffer + read);
        // Reading stops once the data exceeds the largest allowed chunk plus the largest header,
        // which bounds memory to about one buffer more. A chunk file cut off here is refused by
        // LoadData's size checks.
        if (data.size() > static_cast<std::uint64_t>(GetVSTHostSettings().maxChunkBytes) + kFxBankChunkHeader)
            break;
    }
    std::fclose(file);
    if (data.empty())
        return false;
    return LoadData(data.data(), data.size());
}

// Appends the selected program as 56 bytes plus 4 per parameter, the form ReadProgramRecord takes
// back.
void CVSTPresetFile::WriteProgramRecord(std::vector<unsigned char>& out)
{
    const std::int32_t params = std::max(m_effect->numParams, 0);
    AppendFxHeader(out, m_effect, kFxCk, params);
    AppendCurrentProgramName(out, m_effect);
    for (std::int32_t i = 0; i < params; ++i)
        AppendFxFloat(out, m_effect->getParameter(m_effect, i));
}

bool CVSTPresetFile::BuildData(bool bank, std::vector<unsigned char>& out)
{
    out.clear();
    if ((m_effect->flags & effFlagsProgramChunks) != 0)
    {
        // An effect that keeps its programs in chunks is saved only that way; if it gives no valid
        // chunk the save fails instead of falling back to parameter values.
        const VSTChunk chunk = GetVSTChunk(m_effect, bank ? 0 : 1);
        if (!chunk.valid)
            return false;
        if (bank)
        {
            AppendFxHeader(out, m_effect, kFBCh, m_effect->numPrograms);
            // Zeroes fill the header from 28 to 156, so the size word that follows lands where
            // LoadData looks for it.
            out.resize(kFxBankHeader, 0);
        }
        else
        {
            AppendFxHeader(out, m_effect, kFPCh, m_effect->numPrograms);
            AppendCurrentProgramName(out, m_effect);
        }
        AppendFxInt(out, static_cast<std::int32_t>(chunk.size));
        if (chunk.size > 0)
            out.insert(out.end(), chunk.data, chunk.data + chunk.size);
        return true;
    }
    if (!bank)
    {
        WriteProgramRecord(out);
        return true;
    }
    const std::int32_t programs = std::max(m_effect->numPrograms, 0);
    AppendFxHeader(out, m_effect, kFxBk, programs);
    out.resize(kFxBankHeader, 0);
    const auto current = static_cast<std::int32_t>(m_effect->dispatcher(m_effect, effGetProgram, 0, 0, nullptr, 0.0F));
    std::vector<unsigned char> remembered;
    // Taken before any switching, this copy serves both as the program's record in the bank and as
    // the values to restore afterwards.
    WriteProgramRecord(remembered);
    for (std::int32_t i = 0; i < programs; ++i)
    {
        if (i == current)
        {
            out.insert(out.end(), remembered.begin(), remembered.end());
            continue;
        }
        m_effect->dispatcher(m_effect, effSetProgram, 0, i, nullptr, 0.0F);
        WriteProgramRecord(out);
    }
    if (current >= 0)
    {
        // Switching programs may have moved the current one's values.
        m_effect->dispatcher(m_effect, effSetProgram, 0, current, nullptr, 0.0F);
        ReadProgramRecord(remembered.data(), remembered.size());
    }
    return true;
}

bool CVSTPresetFile::SaveFile(const char* path)
{
    if (path == nullptr)
        return false;
    const std::size_t length = std::strlen(path);
    // The match is case-sensitive: "a.fxb" is written as a bank, any other ending as a single
    // program. The length test keeps the pointer from going before the start of a short path.
    const bool bank = length >= 4 && std::strcmp(path + length - 4, ".fxb") == 0;
    std::vector<unsigned char> data;
    // The data is complete before the file is touched, so a failed build leaves an existing file
    // alone.
    if (!BuildData(bank, data))
        return false;
    return WritePluginFileReplacing(path, data);
}

} // namespace Orvex::Audio::VSTHost
