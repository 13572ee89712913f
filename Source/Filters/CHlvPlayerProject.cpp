/*
 * Saves and loads the record of an exported plug-in as an enciphered XML document. Saving builds
 * the key, opens the file, serializes into a document, enciphers its text and writes it; loading
 * builds the same key, reads the file and, unless the process has already decoded these bytes,
 * deciphers, parses and deserializes them. Decoded records are shared by the whole process through
 * CDecodedPackages, which has its own lock. Decoding happens between the lookup and the store,
 * outside that lock.
 */
#include "Filters/CHlvPlayerProject.h"

#include "Orvex/Serialization/CXmlDataObject.h"
#include "Orvex/Serialization/IReadDataStream.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace PluginsFilters
{

namespace
{

constexpr const char* kRootName = "Root";

// The records that the process's last package reads decoded, each with the
// key and the enciphered bytes it came from. Every instance of a player reads
// the same package at each of its script loads; a read of the same bytes
// under the same key takes the record back instead of deciphering and
// parsing again, and changed bytes or a changed script (its key) decode anew.
// A failed read is never kept. Any thread.
class CDecodedPackages
{
public:
    // The short key is compared before the bytes, so most mismatches cost little. The record is
    // copied while the lock is held, because a Keep on another thread may drop the entry.
    bool Find(const char key[kKeyTextLength], const std::vector<std::uint8_t>& bytes, CHlvPlayerProject& record)
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        for (const Entry& entry : m_entries)
            if (std::memcmp(entry.key.data(), key, kKeyTextLength) == 0 && entry.bytes == bytes)
            {
                record = entry.record;
                return true;
            }
        return false;
    }

    // Two threads that miss on the same package both decode and store it; Find then returns the
    // earlier entry.
    void Keep(const char key[kKeyTextLength], std::vector<std::uint8_t> bytes, const CHlvPlayerProject& record)
    {
        const std::lock_guard<std::mutex> lock(m_lock);
        // The entry stored first goes first: a ninth package pushes out the first. Being found
        // does not renew an entry's place.
        if (m_entries.size() >= kCapacity)
            m_entries.pop_front();
        Entry& entry = m_entries.emplace_back();
        std::memcpy(entry.key.data(), key, kKeyTextLength);
        entry.bytes = std::move(bytes);
        entry.record = record;
    }

private:
    // A process runs a few players at most; older packages give way.
    static constexpr std::size_t kCapacity = 8;

    struct Entry
    {
        std::array<char, kKeyTextLength> key{};
        std::vector<std::uint8_t> bytes;
        CHlvPlayerProject record;
    };

    std::mutex m_lock;
    std::deque<Entry> m_entries;
};

CDecodedPackages& DecodedPackages()
{
    // A function-local static is built once, on first use, even when several threads arrive
    // together.
    static CDecodedPackages packages;
    return packages;
}

} // namespace

bool CHlvPlayerProject::SerializeTo(Orvex::Serialization::IWriteDataStream& stream) const
{
    const bool written = metadata.SerializeTo(stream);
    return config.SerializeTo(stream) && written;
}

bool CHlvPlayerProject::DeSerializeFrom(const Orvex::Serialization::IReadDataStream& stream)
{
    // Without the reset, a value absent from the stream would keep what the object held before. An
    // incremental stream is meant to build on the present values.
    if (!stream.IsIncremental())
    {
        config.Reset();
        metadata.Reset();
    }
    const bool read = metadata.DeSerializeFrom(stream);
    return config.DeSerializeFrom(stream) && read;
}

bool CHlvPlayerProject::SaveToFile(const char* packagePath, const char* scriptPath, const char* binaryPath) const
{
    // The key comes before the file is opened, so a null path or a failed key leaves an existing
    // package untouched.
    char key[kKeyTextLength];
    if (packagePath == nullptr || !BuildPackageKey(scriptPath, binaryPath, key))
        return false;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(packagePath, "wb"), &std::fclose);
    if (!file)
        return false;
    Orvex::Serialization::CXmlDataObject document(kRootName, Orvex::Serialization::CXmlBaseDataObject::kAttributeMode);
    if (!SerializeTo(document))
        return false;
    char* text = nullptr;
    if (!document.ToText(text))
        return false;
    // Frees the document's text on each way out. The length passed to the cipher leaves out the
    // closing NUL.
    std::unique_ptr<char[]> owned(text);
    std::vector<std::uint8_t> cipher;
    if (!EncipherBytes(key, text, std::strlen(text), cipher))
        return false;
    return std::fwrite(cipher.data(), 1, cipher.size(), file.get()) == cipher.size();
}

bool CHlvPlayerProject::LoadFromFile(const char* packagePath, const char* scriptPath, const char* binaryPath)
{
    char key[kKeyTextLength];
    if (!BuildPackageKey(scriptPath, binaryPath, key))
        return false;
    std::vector<std::uint8_t> bytes;
    if (!ReadBoundedFile(packagePath, bytes))
        return false;
    if (DecodedPackages().Find(key, bytes, *this))
        return true;
    if (!LoadFromCipherText(key, bytes.data(), bytes.size()))
        return false;
    // The bytes can be moved only now, after deciphering has read them.
    DecodedPackages().Keep(key, std::move(bytes), *this);
    return true;
}

bool CHlvPlayerProject::LoadFromCipherText(const char key[kKeyTextLength], const void* data, std::size_t size)
{
    std::vector<std::uint8_t> plain;
    if (!DecipherBytes(key, data, size, plain))
        return false;
    return LoadFromXmlText(reinterpret_cast<const char*>(plain.data()), plain.size());
}

bool CHlvPlayerProject::LoadFromXmlText(const char* text, std::size_t length)
{
    // Also catches an empty result of the cipher, whose vector may hand over a null pointer.
    if (text == nullptr || length == 0)
        return false;
    Orvex::Serialization::CXmlDataObject document(kRootName, Orvex::Serialization::CXmlBaseDataObject::kAttributeMode);
    if (!document.Parse(text, length))
        return false;
    return DeSerializeFrom(document);
}

bool GenerateScriptCypherKey(CHlvPlayerConfig& config, const char* scriptPath, const char* templatePath)
{
    char key[kKeyTextLength];
    if (!GenerateScriptKey(scriptPath, templatePath, key))
        return false;
    // The config's key buffer must have room for kKeyTextLength bytes.
    std::memcpy(config.GetCypherKey(), key, kKeyTextLength);
    return true;
}

} // namespace PluginsFilters
