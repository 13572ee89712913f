/*
 * Turns a plug-in's identity into named stream values and back, and converts its four-character
 * codes and GUID between memory and text. SerializeTo and DeSerializeFrom wrap each part of the
 * object in a temporary CSection whose lambda works on the object's own members, and hand it to
 * the stream as a child object. The identifiers pass through WriteIdentifiers and ReadIdentifiers,
 * which rely on the text helpers further down. Both directions go on after a failed part and
 * combine the results, so a failed read still leaves in the object whatever could be read.
 */
#include "Filters/CHlvPlayerMetadata.h"

#include "Orvex/Audio/DSP/FilterProductInfoUtils.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IWriteDataStream.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace PluginsFilters
{

namespace
{

using Orvex::Serialization::IReadDataStream;
using Orvex::Serialization::IWriteDataStream;

// Text position of each memory byte of a GUID: the first three fields are
// little-endian numbers in memory, big-endian in text.
constexpr int kGuidTextOrder[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};

// One pair of hexadecimal digits; 0 when either is not one.
std::uint8_t ParseHexPair(const char* pair)
{
    // The casts matter because isxdigit is undefined for negative char values. The test also shuts
    // out what strtoul would tolerate: " 5" and "+5" would parse as 5, but give 0 here.
    if (std::isxdigit(static_cast<unsigned char>(pair[0])) == 0 ||
        std::isxdigit(static_cast<unsigned char>(pair[1])) == 0)
        return 0;
    // The pair sits inside a longer text, so strtoul needs a terminated copy or it would run on
    // into the following digits. "3A" gives 58.
    const char digits[3] = {pair[0], pair[1], '\0'};
    return static_cast<std::uint8_t>(std::strtoul(digits, nullptr, 16));
}

// One section of plugin.dat, written and read through a child object.
template <typename TWrite, typename TRead>
class CSection : public Orvex::Serialization::ISerialize, public Orvex::Serialization::IDeSerialize
{
public:
    CSection(TWrite write, TRead read) : m_write(write), m_read(read) {}
    bool SerializeTo(IWriteDataStream& stream) const override { return m_write(stream); }
    bool DeSerializeFrom(const IReadDataStream& stream) override { return m_read(stream); }

private:
    TWrite m_write;
    TRead m_read;
};

// Deduces the two lambda types, which have no name a caller could write as template arguments.
template <typename TWrite, typename TRead>
CSection<TWrite, TRead> MakeSection(TWrite write, TRead read)
{
    return CSection<TWrite, TRead>(write, read);
}

// On success the text takes over the array the stream handed out and frees the previous one. On
// failure it keeps its old content, so callers must test the result before using it.
bool ReadText(const IReadDataStream& stream, const char* name, std::unique_ptr<char[]>& text)
{
    char* read = nullptr;
    if (!stream.ReadString(name, read))
        return false;
    text.reset(read);
    return true;
}

// Each write stands to the left of the && so that it runs even when an earlier one failed.
bool WriteIdentifiers(IWriteDataStream& stream, const CHlvPlayerMetadata::Identification& identification)
{
    char code[5];
    CodeToText(identification.identifier, code);
    bool result = stream.WriteString("identifier", code);
    char guid[33];
    GuidToText(identification.guid, guid);
    result = stream.WriteString("guid", guid) && result;
    CodeToText(identification.manufacturerAppleId, code);
    result = stream.WriteString("manufacturer_appleID", code) && result;
    CodeToText(identification.manufacturerAvidId, code);
    result = stream.WriteString("manufacturer_avidID", code) && result;
    return stream.WriteString("manufacturer_reverse_id", identification.manufacturerReverseId.GetString()) && result;
}

bool ReadIdentifiers(const IReadDataStream& stream, CHlvPlayerMetadata::Identification& identification)
{
    std::unique_ptr<char[]> text;
    // A value that is missing or has the wrong length makes the result false but leaves its field
    // as it was, and the next values are still read.
    bool result = ReadText(stream, "identifier", text) && SetIdentifier(identification.identifier, text.get());
    result = ReadText(stream, "guid", text) && SetGuidText(identification, text.get()) && result;
    result = ReadText(stream, "manufacturer_appleID", text) &&
             SetIdentifier(identification.manufacturerAppleId, text.get()) && result;
    result = ReadText(stream, "manufacturer_avidID", text) &&
             SetIdentifier(identification.manufacturerAvidId, text.get()) && result;
    if (!ReadText(stream, "manufacturer_reverse_id", text))
        return false;
    identification.manufacturerReverseId = text.get();
    return result;
}

bool ReadProductInfo(const IReadDataStream& stream, Orvex::Audio::DSP::CFilterProductInfo& info)
{
    // A package without a name or description reads them as empty.
    info.SetName("");
    info.SetComment("");
    return Orvex::Audio::DSP::ReadFilterProductInfo(stream, info);
}

} // namespace

bool SetIdentifier(std::uint32_t& code, const char* text)
{
    // The bound of 5 is enough to tell four characters from more without scanning a long text:
    // "ABCDE" counts as 5 and is refused.
    if (text == nullptr || ::strnlen(text, 5) != 4)
        return false;
    code = 0;
    // "ABCD" becomes 0x41424344. Without the cast to an unsigned byte, a character above 0x7F
    // could be sign-extended and overwrite the characters already shifted in.
    for (int i = 0; i < 4; ++i)
        code = (code << 8) | static_cast<std::uint8_t>(text[i]);
    return true;
}

bool SetGuidText(CHlvPlayerMetadata::Identification& identification, const char* text)
{
    // Only the length decides the result; the characters themselves are left to TextToGuid.
    if (text == nullptr || ::strnlen(text, 33) != 32)
        return false;
    TextToGuid(identification.guid, text);
    return true;
}

bool SetManufacturerId(CHlvPlayerMetadata::Identification& identification, const char* text)
{
    // Parsed into a local first, so that either both manufacturer codes change or neither does.
    std::uint32_t code = 0;
    if (!SetIdentifier(code, text))
        return false;
    identification.manufacturerAppleId = code;
    identification.manufacturerAvidId = code;
    return true;
}

void GuidToText(const std::uint8_t guid[16], char text[33])
{
    static const char digits[] = "0123456789ABCDEF";
    for (int i = 0; i < 16; ++i)
    {
        // The table maps a text position to a memory byte, so the first pair comes from guid[3]:
        // memory bytes 78 56 34 12 are written as "12345678".
        const std::uint8_t byte = guid[kGuidTextOrder[i]];
        text[2 * i] = digits[byte >> 4];
        text[2 * i + 1] = digits[byte & 0x0F];
    }
    text[32] = '\0';
}

void TextToGuid(std::uint8_t guid[16], const char* text)
{
    for (int i = 0; i < 16; ++i)
    {
        // Here the same table picks the destination, which undoes GuidToText: a text starting
        // "01020304" is stored as 04 03 02 01.
        guid[kGuidTextOrder[i]] = ParseHexPair(text + 2 * i);
    }
}

void CodeToText(std::uint32_t code, char text[5])
{
    // The shifts are 24, 16, 8 and 0, the reverse of the loop in SetIdentifier, so kDefaultCode
    // comes out as "0000".
    for (int i = 0; i < 4; ++i)
        text[i] = static_cast<char>((code >> (24 - 8 * i)) & 0xFF);
    text[4] = '\0';
}

CHlvPlayerMetadata::CHlvPlayerMetadata()
{
    Reset();
}

CHlvPlayerMetadata& CHlvPlayerMetadata::operator=(const CHlvPlayerMetadata& other)
{
    if (this != &other)
    {
        productInfo.CopyFrom(other.productInfo);
        packageInfo.CopyFrom(other.packageInfo);
        identification = other.identification;
    }
    return *this;
}

void CHlvPlayerMetadata::Reset()
{
    productInfo.SetName("");
    productInfo.SetComment("");
    productInfo.SetManufacturer("");
    productInfo.SetShortName("");
    productInfo.SetVersion("");
    productInfo.SetCopyright("");
    productInfo.SetCategory(Orvex::Audio::DSP::kFilterCategoryUndefined);
    packageInfo.Set("", "", "");
    // A fresh object brings back the member initialisers, so the defaults stand in one place, the
    // struct itself.
    identification = Identification();
}

bool CHlvPlayerMetadata::SerializeTo(IWriteDataStream& stream) const
{
    // A section must offer both directions, so the unused one simply reports failure. The sections
    // are locals that capture this; the stream has to be done with them when WriteObject returns.
    auto package = MakeSection([this](IWriteDataStream& s) { return packageInfo.SerializeTo(s); },
                               [](const IReadDataStream&) { return false; });
    auto product =
        MakeSection([this](IWriteDataStream& s) { return Orvex::Audio::DSP::WriteFilterProductInfo(s, productInfo); },
                    [](const IReadDataStream&) { return false; });
    auto identifiers = MakeSection([this](IWriteDataStream& s) { return WriteIdentifiers(s, identification); },
                                   [](const IReadDataStream&) { return false; });
    bool result = stream.WriteObject("package", package);
    result = stream.WriteObject("plugin", product) && result;
    return stream.WriteObject("identifiers", identifiers) && result;
}

bool CHlvPlayerMetadata::DeSerializeFrom(const IReadDataStream& stream)
{
    // Mirror image of SerializeTo: the child names must match the ones written there, or the part
    // is not found again.
    auto package = MakeSection([](IWriteDataStream&) { return false; },
                               [this](const IReadDataStream& s) { return packageInfo.DeSerializeFrom(s); });
    auto product = MakeSection([](IWriteDataStream&) { return false; },
                               [this](const IReadDataStream& s) { return ReadProductInfo(s, productInfo); });
    auto identifiers = MakeSection([](IWriteDataStream&) { return false; },
                                   [this](const IReadDataStream& s) { return ReadIdentifiers(s, identification); });
    bool result = stream.ReadObject("package", package);
    result = stream.ReadObject("plugin", product) && result;
    return stream.ReadObject("identifiers", identifiers) && result;
}

} // namespace PluginsFilters
