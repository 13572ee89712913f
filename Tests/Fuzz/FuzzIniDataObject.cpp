// libFuzzer entry for the INI data object: loading an outside file, reading
// every key by every kind, walking the sections, and the round trip of what
// was read.
#include "Orvex/Serialization/CIniDataObject.h"

#include "Orvex/Serialization/IDeSerialize.h"
#include "Orvex/Serialization/IReadDataStream.h"

#include "Fuzz/FuzzStreamReads.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{

using Orvex::Serialization::CIniBaseDataObject;
using Orvex::Serialization::CIniDataObject;
using Orvex::Serialization::CIniDocument;
using Orvex::Serialization::IDeSerialize;
using Orvex::Serialization::IReadDataStream;

// LoadFile reads a path: each input goes through one file of this process.
const std::string& InputPath()
{
    // Built once, on the first call, so each input rewrites the same file. The two random numbers
    // in the name keep fuzzing processes that run side by side from overwriting each other's
    // input.
    static const std::string path = [] {
        std::random_device seed;
        // With an error code the folder lookup does not throw; on failure it gives an empty path,
        // and the file name is then relative to the working folder.
        std::error_code ignored;
        return (std::filesystem::temp_directory_path(ignored) /
                ("halvane-fuzz-ini-" + std::to_string(seed()) + "-" + std::to_string(seed()) + ".ini"))
            .string();
    }();
    return path;
}

// Takes key names from the document but values from the stream it is handed, so one class serves
// both the root, called directly, and a section, called back through ReadObject. It keeps only a
// reference and a pointer: the document and the section name must outlive it.
class CKeysReader : public IDeSerialize
{
public:
    CKeysReader(const CIniDocument& document, const char* section) : m_document(document), m_section(section) {}

    bool DeSerializeFrom(const IReadDataStream& stream) override
    {
        CIniDocument::TNamesDepend keys;
        m_document.GetAllKeys(m_section, keys);
        // Names are copied first, so the reads below do not depend on the entries' own pointers.
        std::vector<std::string> names;
        for (const CIniDocument::Entry& key : keys)
            names.emplace_back(key.pItem);
        for (const std::string& name : names)
            HalvaneFuzz::ReadEveryKind(stream, name.c_str());
        return true;
    }

private:
    const CIniDocument& m_document;
    const char* m_section;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string& path = InputPath();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return 0;
    // An empty input passes: fwrite returns 0, which equals size, and an empty file is loaded.
    const bool written = std::fwrite(data, 1, size, file) == size;
    // Closing flushes the buffered bytes, so it has to come before LoadFile opens the path.
    std::fclose(file);
    if (!written)
        return 0;

    CIniDataObject object("");
    if (!object.LoadFile(path.c_str()))
        return 0;
    const CIniDocument& document = object.GetHeld();

    // The keys before the first section, then every section as a sub-object
    // of the nameless root.
    CKeysReader rootKeys(document, "");
    rootKeys.DeSerializeFrom(object);
    CIniDocument::TNamesDepend sectionEntries;
    document.GetAllSections(sectionEntries);
    std::vector<std::string> sections;
    for (const CIniDocument::Entry& section : sectionEntries)
        sections.emplace_back(section.pItem);
    for (const std::string& section : sections)
    {
        // The empty name stands for the root, whose keys rootKeys has already read.
        if (section.empty())
            continue;
        CKeysReader keys(document, section.c_str());
        object.ReadObject(section.c_str(), keys);
    }

    // What was read as text comes back unchanged when written again.
    CIniDocument::TNamesDepend keys;
    document.GetAllKeys("", keys);
    std::vector<std::string> names;
    for (const CIniDocument::Entry& key : keys)
        names.emplace_back(key.pItem);
    CIniDataObject copy("Copy");
    for (const std::string& name : names)
    {
        char* text = nullptr;
        // A key that does not read as text is skipped; once it does, a failed write or reread
        // aborts.
        if (!object.ReadString(name.c_str(), text))
            continue;
        // Frees the text with delete[] on every way out of this pass, including continue.
        std::unique_ptr<char[]> owned(text);
        if (!copy.WriteString(name.c_str(), text))
            std::abort();
        char* again = nullptr;
        if (!copy.ReadString(name.c_str(), again))
            std::abort();
        std::unique_ptr<char[]> ownedAgain(again);
        if (std::strcmp(again, text) != 0)
            std::abort();
    }

    if (!sections.empty() && !sections.back().empty())
    {
        CIniDocument& mutableDocument = object.GetHeld();
        // Works on the document that object holds, so with sections a and b, b is cleared first
        // and object.Clear() then meets the changed document.
        CIniBaseDataObject last("", sections.back().c_str(), &mutableDocument);
        last.Clear();
    }
    object.Clear();
    return 0;
}
