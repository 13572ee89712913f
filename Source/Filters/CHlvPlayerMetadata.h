#pragma once

#include "Orvex/Audio/DSP/CFilterProductInfo.h"
#include "Orvex/Audio/Plugin/CPackageInfo.h"
#include "Orvex/Core/CCharString.h"
#include "Orvex/Serialization/IDeSerialize.h"
#include "Orvex/Serialization/ISerialize.h"

#include <cstdint>

namespace PluginsFilters
{

// The identity of an exported plug-in: product and package information and
// its identifiers, stored as the "package", "plugin" and "identifiers"
// children of plugin.dat. Single-threaded.
class CHlvPlayerMetadata : public Orvex::Serialization::ISerialize, public Orvex::Serialization::IDeSerialize
{
public:
    // The code of "0000".
    static constexpr std::uint32_t kDefaultCode = 0x30303030u;

    struct Identification
    {
        // Four characters, the first in the most significant byte.
        std::uint32_t identifier = kDefaultCode;
        // In the memory layout of a GUID: a little-endian 32-bit number, two
        // little-endian 16-bit numbers, then 8 bytes in text order.
        std::uint8_t guid[16] = {};
        std::uint32_t manufacturerAppleId = kDefaultCode;
        std::uint32_t manufacturerAvidId = kDefaultCode;
        Orvex::Core::CCharString manufacturerReverseId;
    };

    CHlvPlayerMetadata();
    CHlvPlayerMetadata(const CHlvPlayerMetadata& other) = default;
    // Takes every text, code and identifier of the other.
    CHlvPlayerMetadata& operator=(const CHlvPlayerMetadata& other);

    // Empty texts, category "Undefined", default identification.
    void Reset();

    // Writes every section, also after a failure; true when all were written.
    bool SerializeTo(Orvex::Serialization::IWriteDataStream& stream) const override;
    // Reads every section; true when all three read completely.
    bool DeSerializeFrom(const Orvex::Serialization::IReadDataStream& stream) override;

    Orvex::Audio::DSP::CFilterProductInfo productInfo;
    Orvex::Audio::Plugin::CPackageInfo packageInfo;
    Identification identification;
};

// Stores the text's code only when it has exactly 4 characters.
bool SetIdentifier(std::uint32_t& code, const char* text);
// Stores the GUID only when the text has exactly 32 characters.
bool SetGuidText(CHlvPlayerMetadata::Identification& identification, const char* text);
// Exactly 4 characters, stored as both the Apple and the Avid manufacturer code.
bool SetManufacturerId(CHlvPlayerMetadata::Identification& identification, const char* text);
// The 32 upper-case hexadecimal digits of the GUID in text order, and a NUL.
void GuidToText(const std::uint8_t guid[16], char text[33]);
// The inverse of GuidToText for 32 characters; a pair that is not
// hexadecimal gives 0. Reads exactly 32 characters of the text.
void TextToGuid(std::uint8_t guid[16], const char* text);
// The 4 characters of a code, most significant byte first, and a NUL.
void CodeToText(std::uint32_t code, char text[5]);

} // namespace PluginsFilters
