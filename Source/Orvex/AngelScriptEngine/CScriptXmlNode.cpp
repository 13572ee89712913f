/*
 * Converts between XML and trees of script objects. Parsing loads a tinyxml2 document and copies
 * its root element recursively into nodes, each owning an attribute dictionary and a child array,
 * so the tree outlives the document. Writing goes the other way: a writer builds tinyxml2 nodes
 * inside a fresh document, which is then printed to a string or saved to a file. Both directions
 * take the engine from the active script context, because the string, array and dictionary types
 * are looked up there.
 */
#include "Orvex/AngelScriptEngine/CScriptXmlNode.h"

#include "Orvex/AngelScriptEngine/AngelScriptAddOns.h"
#include "Orvex/AngelScriptEngine/CallingConvention.h"

#include <angelscript/aswrappedcall.h>
#include <tinyxml2.h>

#include <vector>

namespace Orvex::AngelScriptEngine
{

using namespace AngelScript;

namespace
{

// Deepest nesting of nodes that XmlWrite prints: the deepest that tinyxml2
// parses back (its limit counts the document and stops one level short).
constexpr std::size_t kMaxWriteDepth = TINYXML2_MAX_ELEMENT_DEPTH - 2;

// Returns a node with count one that the caller owns. The string type id is looked up once by the
// caller and handed down, which spares a lookup for each attribute.
CScriptXmlNode* NodeFromXml(asIScriptEngine* engine, const tinyxml2::XMLNode& source, int stringTypeId)
{
    CScriptXmlNode* node = new CScriptXmlNode(engine);
    // The value is the tag name of an element, but the content of a comment or text. A std::string
    // cannot be built from null, hence the test.
    node->name = source.Value() != nullptr ? source.Value() : "";
    if (source.ToComment() != nullptr)
        node->type = CScriptXmlNode::kXmlComment;
    else if (source.ToText() != nullptr)
        node->type = CScriptXmlNode::kXmlText;
    else if (const tinyxml2::XMLElement* element = source.ToElement())
    {
        for (const tinyxml2::XMLAttribute* attribute = element->FirstAttribute(); attribute != nullptr;
             attribute = attribute->Next())
        {
            // The dictionary takes the address of a value together with its type id, so the
            // characters must first be in a real string object.
            std::string value = attribute->Value();
            node->attributes->Set(attribute->Name(), &value, stringTypeId);
        }
        // tinyxml2 refuses documents nested deeper than it can walk, so this
        // recursion is bounded.
        for (const tinyxml2::XMLNode* child = element->FirstChild(); child != nullptr; child = child->NextSibling())
        {
            CScriptXmlNode* childNode = NodeFromXml(engine, *child, stringTypeId);
            node->childNodes->InsertLast(&childNode);
            // The array took a reference of its own on insertion, so the one from creation is
            // given up: the count goes 1, 2, 1, and the child then lives as long as its parent's
            // array holds it.
            childNode->Release();
        }
    }
    return node;
}

CScriptXmlNode* TreeFromDocument(asIScriptEngine* engine, const tinyxml2::XMLDocument& document)
{
    // The declaration and any comments before the root are passed over here, and nothing after the
    // root is read.
    const tinyxml2::XMLElement* root = document.FirstChildElement();
    // The error state covers malformed text as well as an unreadable file; a null root covers a
    // document without elements, such as one holding only a comment.
    if (document.Error() || root == nullptr)
        return nullptr;
    return NodeFromXml(engine, *root, engine->GetTypeIdByDecl("string"));
}

// Turns a script tree into a tinyxml2 tree of one document.
class CXmlTreeWriter
{
public:
    // New nodes are allocated by the document and freed with it, so a conversion that gives up
    // halfway has nothing to delete.
    CXmlTreeWriter(tinyxml2::XMLDocument& document, int stringTypeId, bool sortAttributes)
        : m_document(document), m_stringTypeId(stringTypeId), m_sortAttributes(sortAttributes)
    {
    }

    // Null for a node of no known type (skipped by its parent); m_failed is
    // set when the tree contains itself or nests too deep.
    tinyxml2::XMLNode* Convert(const CScriptXmlNode& node)
    {
        // The path holds the elements now being converted, so its size is the depth of this node:
        // 0 for the root, 1 for its children. Comments and texts count as a level too, as this
        // test comes before the type is looked at.
        if (m_path.size() >= kMaxWriteDepth)
        {
            m_failed = true;
            return nullptr;
        }
        if (node.type == CScriptXmlNode::kXmlComment)
            return m_document.NewComment(node.name.c_str());
        if (node.type == CScriptXmlNode::kXmlText)
            return m_document.NewText(node.name.c_str());
        if (node.type != CScriptXmlNode::kXmlElement)
            return nullptr;
        // Only the ancestors are compared, not all nodes seen so far: a node that hangs under two
        // different parents is legal and is written twice, while one found below itself would
        // never end.
        for (const CScriptXmlNode* ancestor : m_path)
            if (ancestor == &node)
            {
                m_failed = true;
                return nullptr;
            }
        tinyxml2::XMLElement* element = m_document.NewElement(node.name.c_str());
        WriteAttributes(*node.attributes, *element);
        m_path.push_back(&node);
        // The failure flag ends the loop at each level on the way up, so one bad node deep down
        // stops the whole conversion.
        for (asUINT i = 0; i < node.childNodes->GetSize() && !m_failed; ++i)
        {
            // The array stores handles, and At gives the address of the slot, so one more
            // dereference yields the node. A slot may hold a null handle, which is skipped.
            const CScriptXmlNode* child = *static_cast<CScriptXmlNode* const*>(node.childNodes->At(i));
            if (child == nullptr)
                continue;
            if (tinyxml2::XMLNode* converted = Convert(*child))
                element->InsertEndChild(converted);
        }
        // A failed child leaves the loop rather than the method, so each push is matched by this
        // pop.
        m_path.pop_back();
        return element;
    }

    bool Failed() const { return m_failed; }

private:
    void WriteAttributes(const CScriptDictionary& attributes, tinyxml2::XMLElement& element) const
    {
        std::string value;
        if (m_sortAttributes)
        {
            // GetKeys hands over a new array that must be released below. Sorting makes the output
            // independent of the dictionary's own order: id and class are written as class, then
            // id.
            CScriptArray* keys = attributes.GetKeys();
            keys->SortAsc();
            for (asUINT i = 0; i < keys->GetSize(); ++i)
            {
                const std::string& key = *static_cast<const std::string*>(keys->At(i));
                // An entry whose value cannot be read as a string is left out.
                if (attributes.Get(key, &value, m_stringTypeId))
                    element.SetAttribute(key.c_str(), value.c_str());
            }
            keys->Release();
            return;
        }
        for (CScriptDictionary::CIterator it = attributes.begin(); it != attributes.end(); ++it)
            if (!it.GetKey().empty() && it.GetValue(&value, m_stringTypeId))
                element.SetAttribute(it.GetKey().c_str(), value.c_str());
    }

    tinyxml2::XMLDocument& m_document;
    int m_stringTypeId;
    bool m_sortAttributes;
    // Once set it stays set, so a writer serves for one tree.
    bool m_failed = false;
    std::vector<const CScriptXmlNode*> m_path;
};

// Fills the document with the declaration and the tree; false when the tree
// cannot be written.
bool DocumentFromTree(tinyxml2::XMLDocument& document, asIScriptEngine* engine, const CScriptXmlNode& tree,
                      bool sortAttributes)
{
    CXmlTreeWriter writer(document, engine->GetTypeIdByDecl("string"), sortAttributes);
    tinyxml2::XMLNode* root = writer.Convert(tree);
    // A null root without the failure flag means that the top node has an unknown type; further
    // down such a node is merely dropped.
    if (writer.Failed() || root == nullptr)
        return false;
    // Children are printed in the order of insertion, and XML allows the declaration only at the
    // very start, so it goes in before the root.
    document.InsertEndChild(document.NewDeclaration("xml version=\"1.0\" encoding=\"UTF-8\""));
    document.InsertEndChild(root);
    return true;
}

asIScriptEngine* ActiveEngine()
{
    asIScriptContext* context = asGetActiveContext();
    return context != nullptr ? context->GetEngine() : nullptr;
}

// The factory is generic in every build.
void XmlNodeFactory(asIScriptGeneric* generic)
{
    *static_cast<CScriptXmlNode**>(generic->GetAddressOfReturnLocation()) = new CScriptXmlNode(generic->GetEngine());
}

} // namespace

// Both objects arrive with a reference that this node owns until its destructor. The array type
// can be found only once XmlNode itself is registered.
CScriptXmlNode::CScriptXmlNode(asIScriptEngine* engine)
    : attributes(CScriptDictionary::Create(engine)),
      childNodes(CScriptArray::Create(engine->GetTypeInfoByDecl("array<XmlNode@>")))
{
}

CScriptXmlNode::~CScriptXmlNode()
{
    attributes->Release();
    // Destroying the array releases each child handle, so a subtree goes with its parent except
    // for nodes that something else still holds.
    childNodes->Release();
}

void CScriptXmlNode::Release()
{
    if (--m_refCount == 0)
        delete this;
}

CScriptXmlNode* XmlParse(const std::string& text)
{
    asIScriptEngine* engine = ActiveEngine();
    if (engine == nullptr)
        return nullptr;
    // Entities are decoded, and runs of spaces inside text are kept instead of being collapsed.
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    document.Parse(text.data(), text.size());
    return TreeFromDocument(engine, document);
}

CScriptXmlNode* XmlParseFile(const std::string& file)
{
    asIScriptEngine* engine = ActiveEngine();
    if (engine == nullptr)
        return nullptr;
    tinyxml2::XMLDocument document(true, tinyxml2::PRESERVE_WHITESPACE);
    // The result needs no test here: the document remembers the error, and TreeFromDocument checks
    // it.
    document.LoadFile(file.c_str());
    return TreeFromDocument(engine, document);
}

bool XmlWrite(const CScriptXmlNode& tree, std::string& text, bool sortAttributes)
{
    asIScriptEngine* engine = ActiveEngine();
    tinyxml2::XMLDocument document;
    if (engine == nullptr || !DocumentFromTree(document, engine, tree, sortAttributes))
        return false;
    // Without a file the printer collects the output in memory, and compact mode adds no
    // indentation or line breaks. The buffer belongs to the printer, so it is copied out before
    // returning; on failure the caller's string is left untouched.
    tinyxml2::XMLPrinter printer(nullptr, true);
    document.Print(&printer);
    text = printer.CStr();
    return true;
}

bool XmlWriteFile(const CScriptXmlNode& tree, const std::string& file, bool sortAttributes)
{
    asIScriptEngine* engine = ActiveEngine();
    tinyxml2::XMLDocument document;
    if (engine == nullptr || !DocumentFromTree(document, engine, tree, sortAttributes))
        return false;
    // Compact is off here, so the file is indented, unlike the string from XmlWrite.
    return document.SaveFile(file.c_str(), false) == tinyxml2::XML_SUCCESS;
}

void RegisterXmlNodeAPI(asIScriptEngine* engine)
{
    // The enum precedes the type because the property type is declared with it.
    engine->RegisterEnum("XmlNodeType");
    engine->RegisterEnumValue("XmlNodeType", "kXmlElement", CScriptXmlNode::kXmlElement);
    engine->RegisterEnumValue("XmlNodeType", "kXmlComment", CScriptXmlNode::kXmlComment);
    engine->RegisterEnumValue("XmlNodeType", "kXmlText", CScriptXmlNode::kXmlText);

    engine->RegisterObjectType("XmlNode", 0, asOBJ_REF);
    engine->RegisterObjectBehaviour("XmlNode", asBEHAVE_FACTORY, "XmlNode@ f()", asFUNCTION(XmlNodeFactory),
                                    asCALL_GENERIC);
    RegisterBehaviour(engine, "XmlNode", asBEHAVE_ADDREF, "void f()", asMETHOD(CScriptXmlNode, AddRef), asCALL_THISCALL,
                      WRAP_MFN(CScriptXmlNode, AddRef));
    RegisterBehaviour(engine, "XmlNode", asBEHAVE_RELEASE, "void f()", asMETHOD(CScriptXmlNode, Release),
                      asCALL_THISCALL, WRAP_MFN(CScriptXmlNode, Release));
    engine->RegisterObjectProperty("XmlNode", "XmlNodeType type", asOFFSET(CScriptXmlNode, type));
    engine->RegisterObjectProperty("XmlNode", "string name", asOFFSET(CScriptXmlNode, name));
    // The reference sign tells the engine that the member is a pointer to the object, not the
    // object itself. Scripts change the contents of the dictionary and the array in place.
    engine->RegisterObjectProperty("XmlNode", "dictionary& attributes", asOFFSET(CScriptXmlNode, attributes));
    engine->RegisterObjectProperty("XmlNode", "array<XmlNode@>& childNodes", asOFFSET(CScriptXmlNode, childNodes));

    // The plain handle in the return type passes the node's first reference to the script, so
    // XmlParse adds none.
    RegisterFunction(engine, "XmlNode@ XmlParse(const string& str)", asFUNCTION(XmlParse), asCALL_CDECL,
                     WRAP_FN(XmlParse));
    RegisterFunction(engine, "XmlNode@ XmlParseFile(const string& file)", asFUNCTION(XmlParseFile), asCALL_CDECL,
                     WRAP_FN(XmlParseFile));
    RegisterFunction(engine, "bool XmlWrite(const XmlNode& in xml,string& out str,bool sortAttributes=false)",
                     asFUNCTION(XmlWrite), asCALL_CDECL, WRAP_FN(XmlWrite));
    RegisterFunction(engine, "bool XmlWriteFile(const XmlNode& in xml,const string& file,bool sortAttributes=false)",
                     asFUNCTION(XmlWriteFile), asCALL_CDECL, WRAP_FN(XmlWriteFile));
}

} // namespace Orvex::AngelScriptEngine
