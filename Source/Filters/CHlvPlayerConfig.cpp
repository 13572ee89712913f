/*
 * Keeps the player settings and moves them to and from a stream of named values. Both directions
 * use the same names, so a renamed value must change in SerializeTo and DeSerializeFrom together.
 * A stored key comes back through SetCypherKey, which restores its fixed-length form.
 */
#include "Filters/CHlvPlayerConfig.h"

#include "Orvex/Audio/DSP/ProcessInfoUtils.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IWriteDataStream.h"

#include <cstring>
#include <memory>
#include <string>

namespace PluginsFilters
{

namespace
{

constexpr std::int32_t kPlayerMaxChannels = 8;

} // namespace

CHlvPlayerConfig::CHlvPlayerConfig() : audioConfiguration(Orvex::Audio::DSP::MakeInOutProcessInfo(kPlayerMaxChannels))
{
}

void CHlvPlayerConfig::Reset()
{
    // These values repeat the member initialisers in the class, so a changed default has to be
    // changed in both places.
    defaultOutputDataRate = 50.0;
    useCustomParameters = false;
    hideUnusedParameters = false;
    enableMeters = true;
    audioConfiguration = Orvex::Audio::DSP::MakeInOutProcessInfo(kPlayerMaxChannels);
    ClearCypherKey();
}

bool CHlvPlayerConfig::HasCypherKey() const
{
    // Padding made of '0' characters counts as content, since only zero bytes mean that there is
    // no key.
    for (char c : cypherKey)
        if (c != '\0')
            return true;
    return false;
}

void CHlvPlayerConfig::ClearCypherKey()
{
    std::memset(cypherKey, 0, sizeof(cypherKey));
}

void CHlvPlayerConfig::SetCypherKey(const char* text)
{
    // Clearing comes first, so the text must not point into cypherKey itself.
    ClearCypherKey();
    if (text == nullptr || text[0] == '\0')
        return;
    // With "abc" the length is 3 and 125 '0' characters follow; a text of 200 characters is cut to
    // 128 and gets no padding.
    const std::size_t length = ::strnlen(text, kCypherKeyLength);
    std::memcpy(cypherKey, text, length);
    std::memset(cypherKey + length, '0', kCypherKeyLength - length);
}

bool CHlvPlayerConfig::SerializeTo(Orvex::Serialization::IWriteDataStream& stream) const
{
    bool result = stream.WriteDouble("default_output_data_rate", defaultOutputDataRate);
    // The write stands before "&& result" so that it still runs after an earlier one has failed.
    result = stream.WriteBool("use_custom_parameters", useCustomParameters) && result;
    result = stream.WriteBool("hide_unused_parameters", hideUnusedParameters) && result;
    result = stream.WriteBool("enable_meters", enableMeters) && result;
    // The key has no NUL of its own: never read past its 128 characters.
    const std::string key(cypherKey, ::strnlen(cypherKey, kCypherKeyLength));
    result = stream.WriteString("cypherKey128", key.c_str()) && result;
    return Orvex::Audio::DSP::ProcessInfoUtils::WriteProcessInfo(stream, "audio_config", audioConfiguration) && result;
}

bool CHlvPlayerConfig::DeSerializeFrom(const Orvex::Serialization::IReadDataStream& stream)
{
    // Results are ignored, so an object being reused keeps its old values for absent names unless
    // Reset is called first.
    stream.ReadDouble("default_output_data_rate", defaultOutputDataRate);
    stream.ReadBool("use_custom_parameters", useCustomParameters);
    stream.ReadBool("hide_unused_parameters", hideUnusedParameters);
    stream.ReadBool("enable_meters", enableMeters);
    Orvex::Audio::DSP::ProcessInfoUtils::ReadProcessInfo(stream, "audio_config", audioConfiguration);
    char* key = nullptr;
    if (stream.ReadString("cypherKey128", key))
    {
        // The string arrives as an array this function must free, even if SetCypherKey were to
        // throw.
        std::unique_ptr<char[]> owned(key);
        SetCypherKey(key);
    }
    else
    {
        ClearCypherKey();
    }
    return true;
}

} // namespace PluginsFilters
