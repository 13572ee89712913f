#pragma once

#include <cstdint>
#include <string>

namespace AngelScript
{
class asIScriptEngine;
class CScriptArray;
class CScriptDictionary;
} // namespace AngelScript

namespace Orvex::AngelScriptEngine
{

// The script type "XmlNode": one element, comment or text of an XML tree as a
// plain script object. Reference counted; belongs to the thread that runs the
// engine's scripts.
class CScriptXmlNode
{
public:
    // Values of the script enum "XmlNodeType".
    static constexpr int kXmlElement = 0;
    static constexpr int kXmlComment = 1;
    static constexpr int kXmlText = 2;

    // An element with no name, an empty attribute dictionary and no children,
    // count 1. The engine must have the dictionary add-on and the XmlNode API
    // registered.
    explicit CScriptXmlNode(AngelScript::asIScriptEngine* engine);
    CScriptXmlNode(const CScriptXmlNode&) = delete;
    CScriptXmlNode& operator=(const CScriptXmlNode&) = delete;

    void AddRef() { ++m_refCount; }
    // At count zero releases the attributes and the children and frees the node.
    void Release();

    // Registered as script properties, in this order.
    std::int32_t type = kXmlElement;
    std::string name;
    // name -> string value.
    AngelScript::CScriptDictionary* attributes;
    // array<XmlNode@>.
    AngelScript::CScriptArray* childNodes;

private:
    ~CScriptXmlNode();

    std::int32_t m_refCount = 1;
};

// The script functions. Each needs an active script context (it takes the
// engine from it) and gives null or false without one. Parsing skips what
// precedes the root element and gives null for malformed text or a missing
// file. Writing gives false for an unknown type at the top, and for a tree
// that contains itself or nests deeper than XML can be parsed back.
CScriptXmlNode* XmlParse(const std::string& text);
CScriptXmlNode* XmlParseFile(const std::string& file);
bool XmlWrite(const CScriptXmlNode& tree, std::string& text, bool sortAttributes);
bool XmlWriteFile(const CScriptXmlNode& tree, const std::string& file, bool sortAttributes);

// Registers the enum "XmlNodeType", the type "XmlNode" and the functions
// "XmlParse", "XmlParseFile", "XmlWrite" and "XmlWriteFile" in the global
// namespace.
void RegisterXmlNodeAPI(AngelScript::asIScriptEngine* engine);

} // namespace Orvex::AngelScriptEngine
