#pragma once

#include "Filters/CHlvPlayerConfig.h"
#include "Filters/CHlvPlayerMetadata.h"
#include "Filters/PackageCipher.h"

#include <cstddef>

namespace PluginsFilters
{

// The record of an exported plug-in, kept enciphered in plugin.dat: an XML
// document with root "Root" (values as attributes) under the package key.
// Written by the exporter, read by the exporter's check and by the players
// with the same rules. Single-threaded.
class CHlvPlayerProject : public Orvex::Serialization::ISerialize, public Orvex::Serialization::IDeSerialize
{
public:
    // The metadata, then the config, into the same object; every value is
    // attempted also after a failure.
    bool SerializeTo(Orvex::Serialization::IWriteDataStream& stream) const override;
    // A complete (not incremental) stream first resets both to their
    // defaults. True when the metadata read completely.
    bool DeSerializeFrom(const Orvex::Serialization::IReadDataStream& stream) override;

    // Writes plugin.dat, keyed by the default script and the player binary
    // (null when there is none). False, writing nothing more, when the key,
    // the file, the document or the cipher fails.
    bool SaveToFile(const char* packagePath, const char* scriptPath, const char* binaryPath) const;
    // Reads plugin.dat with the same key. False for a missing, empty,
    // oversize or undecipherable file, text that is not XML, or an incomplete
    // record (which keeps what was read). Bytes and key that the process has
    // decoded before give that record back without decoding them again.
    bool LoadFromFile(const char* packagePath, const char* scriptPath, const char* binaryPath);

    // The two halves of LoadFromFile: the whole ciphertext, and the plain XML
    // text (`length` bytes, no NUL needed).
    bool LoadFromCipherText(const char key[kKeyTextLength], const void* data, std::size_t size);
    bool LoadFromXmlText(const char* text, std::size_t length);

    CHlvPlayerMetadata metadata;
    CHlvPlayerConfig config;
};

// Writes a new script key for the script into the config (see
// GenerateScriptKey); false leaves the config's key unchanged.
bool GenerateScriptCypherKey(CHlvPlayerConfig& config, const char* scriptPath, const char* templatePath);

} // namespace PluginsFilters
