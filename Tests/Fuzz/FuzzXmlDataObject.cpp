// libFuzzer entry for the XML data object: parsing outside text, reading every
// value it holds by every kind, and the round trip of what was read.
#include "Orvex/Serialization/CXmlDataObject.h"

#include "Orvex/AppEngine/CDefineParser.h"
#include "Orvex/AppEngine/CTemplateParser.h"

#include "Orvex/Serialization/IDeSerialize.h"
#include "Orvex/Serialization/IReadDataStream.h"

#include "Fuzz/FuzzStreamReads.h"

#include <tinyxml2.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Orvex::Serialization::CXmlBaseDataObject;
using Orvex::Serialization::CXmlDataObject;
using Orvex::Serialization::IDeSerialize;
using Orvex::Serialization::IReadDataStream;

constexpr int kMaxDepth = 16;

// The names a node holds, taken from the document itself, since a data
// object does not list its names.
std::vector<std::string> NamesOf(const tinyxml2::XMLElement& element, std::int32_t mode)
{
    std::vector<std::string> names;
    if (mode == CXmlBaseDataObject::kAttributeMode)
    {
        for (const tinyxml2::XMLAttribute* attribute = element.FirstAttribute(); attribute != nullptr;
             attribute = attribute->Next())
            names.emplace_back(attribute->Name());
    }
    for (const tinyxml2::XMLElement* child = element.FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement())
    {
        if (mode == CXmlBaseDataObject::kTypedElementMode)
        {
            if (const char* name = child->Attribute("name"))
                names.emplace_back(name);
        }
        else
        {
            names.emplace_back(child->Name());
        }
    }
    return names;
}

// Reads every value of a node by every kind, and every sub-node the same way.
class CWalker : public IDeSerialize
{
public:
    CWalker(const tinyxml2::XMLElement& element, std::int32_t mode, int depth)
        : m_element(element), m_mode(mode), m_depth(depth)
    {
    }

    bool DeSerializeFrom(const IReadDataStream& stream) override
    {
        for (const std::string& name : NamesOf(m_element, m_mode))
        {
            const char* n = name.c_str();
            HalvaneFuzz::ReadEveryKind(stream, n);

            if (m_depth < kMaxDepth)
            {
                const tinyxml2::XMLElement* child = FindChild(n);
                if (child != nullptr)
                {
                    CWalker walker(*child, m_mode, m_depth + 1);
                    stream.ReadObject(n, walker);
                }
            }
        }
        return true;
    }

private:
    const tinyxml2::XMLElement* FindChild(const char* name) const
    {
        for (const tinyxml2::XMLElement* child = m_element.FirstChildElement(); child != nullptr;
             child = child->NextSiblingElement())
        {
            const char* childName =
                m_mode == CXmlBaseDataObject::kTypedElementMode ? child->Attribute("name") : child->Name();
            if (childName != nullptr && std::strcmp(childName, name) == 0)
                return child;
        }
        return nullptr;
    }

    const tinyxml2::XMLElement& m_element;
    std::int32_t m_mode;
    int m_depth;
};

std::string ToText(const CXmlDataObject& object)
{
    char* text = nullptr;
    object.ToText(text);
    std::unique_ptr<char[]> owned(text);
    return text != nullptr ? text : "";
}

// Every text read from the input, written under a name the object accepts,
// must come back unchanged through print and parse.
void CheckRoundTrip(const CXmlDataObject& source, std::int32_t mode)
{
    const tinyxml2::XMLElement* root = source.GetDocument().RootElement();
    if (root == nullptr)
        return;
    CXmlDataObject copy("Root", mode);
    std::vector<std::pair<std::string, std::string>> written;
    for (const std::string& name : NamesOf(*root, mode))
    {
        char* text = nullptr;
        if (!source.ReadString(name.c_str(), text))
            continue;
        std::unique_ptr<char[]> owned(text);
        if (copy.WriteString(name.c_str(), text))
            written.emplace_back(name, text);
    }
    const std::string printed = ToText(copy);
    CXmlDataObject parsed("Root", mode);
    if (!parsed.Parse(printed.c_str(), printed.size()))
        std::abort();
    for (const auto& [name, value] : written)
    {
        char* text = nullptr;
        if (!parsed.ReadString(name.c_str(), text))
            std::abort();
        std::unique_ptr<char[]> owned(text);
        // A later write under the same name replaced an earlier one.
        char* current = nullptr;
        copy.ReadString(name.c_str(), current);
        std::unique_ptr<char[]> ownedCurrent(current);
        if (current == nullptr || std::strcmp(text, current) != 0)
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the storage mode, so that every lookup sees input.
    const std::int32_t mode = data[0] % 3;
    const char* text = reinterpret_cast<const char*>(data + 1);

    CXmlDataObject object("Root", mode);
    if (!object.Parse(text, size - 1))
    {
        std::int32_t value = 0;
        if (object.ReadInt("a", value) || object.WriteInt("a", 1))
            std::abort();
        return 0;
    }

    CWalker walker(*object.GetDocument().RootElement(), mode, 0);
    walker.DeSerializeFrom(object);
    CheckRoundTrip(object, mode);

    // The VELUM parser's definitions and templates read their serialised
    // forms from the same outside data.
    Orvex::AppEngine::CDefineParser definitions(nullptr);
    definitions.DeSerializeFrom(object);
    object.ReadObject("definitions", definitions);
    Orvex::AppEngine::CTemplateParser templates("TEMPLATE", "TEMPLATE_INNER_CONTENT", nullptr);
    templates.GetTemplates().DeSerializeFrom(object);
    object.ReadObject("templates", templates.GetTemplates());

    // tinyxml2 accepts stray text and markup around the root element that it
    // does not print back the same way, so the copy is only exercised.
    const CXmlDataObject copy(object);
    std::int32_t value = 0;
    copy.ReadInt("version", value);
    object.Clear();
    return 0;
}
