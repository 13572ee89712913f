#pragma once

#include "Orvex/Audio/DSP/CProcessInfo.h"
#include "Orvex/Serialization/IDeSerialize.h"
#include "Orvex/Serialization/ISerialize.h"

#include <cstddef>

namespace PluginsFilters
{

// The player configuration of an exported plug-in, stored as the root
// attributes of plugin.dat and its "audio_config" child. Single-threaded.
class CHlvPlayerConfig : public Orvex::Serialization::ISerialize, public Orvex::Serialization::IDeSerialize
{
public:
    static constexpr std::size_t kCypherKeyLength = 128;

    CHlvPlayerConfig();

    // Back to the defaults: rate 50, both parameter options off, meters on,
    // the process info for up to 8 channels, a key of zero bytes.
    void Reset();

    bool SerializeTo(Orvex::Serialization::IWriteDataStream& stream) const override;
    // Always succeeds; missing or unreadable values leave the member as it is,
    // except the key, which a missing "cypherKey128" clears.
    bool DeSerializeFrom(const Orvex::Serialization::IReadDataStream& stream) override;

    // The 128 key characters, without a terminating NUL; all zero bytes when
    // the default script is not enciphered.
    const char* GetCypherKey() const { return cypherKey; }
    char* GetCypherKey() { return cypherKey; }
    bool HasCypherKey() const;
    // Copies up to 128 characters of the text and pads the rest of the key
    // with '0'; an empty or null text clears the key.
    void SetCypherKey(const char* text);
    void ClearCypherKey();

    double defaultOutputDataRate = 50.0;
    bool useCustomParameters = false;
    bool hideUnusedParameters = false;
    bool enableMeters = true;
    Orvex::Audio::DSP::CProcessInfo audioConfiguration;

private:
    char cypherKey[kCypherKeyLength] = {};
};

} // namespace PluginsFilters
