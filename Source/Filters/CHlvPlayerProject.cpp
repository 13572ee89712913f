#include "Filters/CHlvPlayerProject.h"

#include "Orvex/Serialization/CXmlDataObject.h"
#include "Orvex/Serialization/IReadDataStream.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace PluginsFilters
{

namespace
{

constexpr const char* kRootName = "Root";

} // namespace

bool CHlvPlayerProject::SerializeTo(Orvex::Serialization::IWriteDataStream& stream) const
{
    const bool written = metadata.SerializeTo(stream);
    return config.SerializeTo(stream) && written;
}

bool CHlvPlayerProject::DeSerializeFrom(const Orvex::Serialization::IReadDataStream& stream)
{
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
    return LoadFromCipherText(key, bytes.data(), bytes.size());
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
    std::memcpy(config.GetCypherKey(), key, kKeyTextLength);
    return true;
}

} // namespace PluginsFilters
