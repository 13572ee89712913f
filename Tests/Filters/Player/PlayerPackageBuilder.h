/*
 * Writes each part of an exported player to the path where a loaded module would look for it. The
 * path methods derive each location from the folder and name given at construction, and the
 * writers put their files there at once, so the disk holds the only growing state. A usual run
 * builds a record, adjusts it, then saves it with WritePackage. Tests that need a damaged or odd
 * package go through Encipher and WriteBytes instead, which end in the same plugin.dat.
 */
#pragma once

// Lays out an exported player in a folder as the exporter does: a copy of a
// built player module renamed "Name.so", and beside it "Name data/" with the
// script folder, the enciphered package record, and optionally a skin and
// presets.
#include "Filters/CHlvPlayerProject.h"
#include "Filters/PackageCipher.h"
#include "Orvex/Serialization/CXmlDataObject.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace Halvane::Testing
{

// The identity a package is exported with.
struct PlayerIdentity
{
    std::string name = "Probe Player";
    std::string manufacturer = "Probe Audio";
    std::string identifier = "HtP1";
    // Thirty-two hexadecimal digits, two for each of 16 bytes, without dashes or braces; Record
    // expects SetGuidText to accept the text.
    std::string guid = "00112233445566778899AABBCCDDEEFF";
    std::int32_t category = 0;
};

class CPlayerPackageBuilder
{
public:
    CPlayerPackageBuilder(std::filesystem::path folder, std::string name)
        : m_folder(std::move(folder)), m_name(std::move(name))
    {
        // Creates the parents too, so "Name data/Resources" exists before plugin.dat is written
        // there; an ofstream creates no folders and would just fail to open.
        std::filesystem::create_directories(ScriptFolder());
    }

    std::string ModulePath() const { return (m_folder / (m_name + ".so")).string(); }
    std::filesystem::path DataFolder() const { return m_folder / (m_name + " data"); }
    std::string ScriptFolder() const { return (DataFolder() / "Resources" / "dsp-scripts").string(); }
    std::string PackagePath() const { return (DataFolder() / "Resources" / "plugin.dat").string(); }
    std::string ScriptPath(const std::string& name) const { return ScriptFolder() + "/" + name; }

    // A renamed copy of a built module.
    void CopyModule(const char* builtModule) const
    {
        // Without overwrite_existing a second copy to the same name would throw. A missing source
        // still throws, which ends the test at once.
        std::filesystem::copy_file(builtModule, ModulePath(), std::filesystem::copy_options::overwrite_existing);
    }

    void CopyScript(const std::string& source, const std::string& name = "default.cxx") const
    {
        std::filesystem::copy_file(source, ScriptPath(name), std::filesystem::copy_options::overwrite_existing);
    }
    void WriteScript(const std::string& name, const std::string& text) const
    {
        // Binary mode keeps the text byte for byte. The temporary stream closes at the end of the
        // statement, so the script is on disk when the method returns.
        std::ofstream(ScriptPath(name), std::ios::binary) << text;
    }

    void AddSkin() const
    {
        std::filesystem::create_directories(DataFolder() / "Skins");
        std::ofstream(DataFolder() / "Skins" / "default.xml") << "<SKIN/>\n";
    }
    void AddPreset(const std::string& name, const std::string& text) const
    {
        std::filesystem::create_directories(DataFolder() / "Presets");
        std::ofstream(DataFolder() / "Presets" / name) << text;
    }

    // A complete record of the identity, refreshed 25 times a second.
    static PluginsFilters::CHlvPlayerProject Record(const PlayerIdentity& identity = {})
    {
        PluginsFilters::CHlvPlayerProject record;
        auto& product = record.metadata.productInfo;
        product.SetName(identity.name.c_str());
        // Takes at most the first eight characters: "Probe Player" becomes "Probe Pl", and a
        // shorter name is used whole.
        product.SetShortName(identity.name.substr(0, 8).c_str());
        product.SetManufacturer(identity.manufacturer.c_str());
        product.SetVersion("2.5");
        product.SetCopyright("(c) Probe");
        product.SetComment("A package of the tests");
        product.SetCategory(identity.category);
        record.metadata.packageInfo.Set(identity.manufacturer.c_str(), identity.name.c_str(), "probe");
        auto& ids = record.metadata.identification;
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value; a rejected identity marks the test failed but the record is still returned.
        EXPECT_TRUE(PluginsFilters::SetIdentifier(ids.identifier, identity.identifier.c_str()));
        EXPECT_TRUE(PluginsFilters::SetGuidText(ids, identity.guid.c_str()));
        EXPECT_TRUE(PluginsFilters::SetManufacturerId(ids, "Prbe"));
        ids.manufacturerReverseId = "com.probe";
        record.config.defaultOutputDataRate = 25.0;
        return record;
    }

    // plugin.dat of the record, keyed by the script as the player resolves it.
    bool WritePackage(const PluginsFilters::CHlvPlayerProject& record,
                      const std::string& keyScript = "default.cxx") const
    {
        return record.SaveToFile(PackagePath().c_str(), ScriptPath(keyScript).c_str(), nullptr);
    }

    // The record's plain XML text, as the exporter enciphers it.
    static std::string Xml(const PluginsFilters::CHlvPlayerProject& record)
    {
        Orvex::Serialization::CXmlDataObject document("Root", Orvex::Serialization::CXmlBaseDataObject::kAttributeMode);
        EXPECT_TRUE(record.SerializeTo(document));
        char* text = nullptr;
        EXPECT_TRUE(document.ToText(text));
        // Takes over the buffer so that it is freed with delete[] on return, after the result
        // string has been copied from it. A null buffer gives an empty string, since a std::string
        // must not be built from null.
        const std::unique_ptr<char[]> owned(text);
        return text != nullptr ? text : "";
    }

    // Any plain text enciphered under the script's package key.
    bool WriteEnciphered(const std::string& plain, const std::string& keyScript = "default.cxx") const
    {
        const std::vector<std::uint8_t> cipher = Encipher(plain, keyScript);
        // Written even when enciphering failed: the package is then an empty file, replacing any
        // earlier one, and the result is false.
        WriteBytes(cipher);
        return !cipher.empty();
    }
    std::vector<std::uint8_t> Encipher(const std::string& plain, const std::string& keyScript = "default.cxx") const
    {
        char key[PluginsFilters::kKeyTextLength];
        std::vector<std::uint8_t> cipher;
        // The key is used only if it could be built; otherwise the cipher stays empty, which is
        // how WriteEnciphered recognises the failure.
        if (PluginsFilters::BuildPackageKey(ScriptPath(keyScript).c_str(), nullptr, key))
            PluginsFilters::EncipherBytes(key, plain.data(), plain.size(), cipher);
        return cipher;
    }
    void WriteBytes(const std::vector<std::uint8_t>& bytes) const
    {
        // Truncating matters when a test replaces a longer package with a shorter one, as no old
        // bytes may remain at the end.
        std::ofstream file(PackagePath(), std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

private:
    std::filesystem::path m_folder;
    std::string m_name;
};

} // namespace Halvane::Testing
