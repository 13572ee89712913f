/*
 * Maps named values onto the attributes and child elements of one XML element. A read finds the
 * text through FindNumberText or FindAnyText, then parses or copies it. A plain write turns the
 * value into text and passes it to StoreText, which removes the old value before adding the new
 * one. Lookups and writes go through GetElement, so without a usable element they find or store
 * nothing. ReadObject and WriteObject recurse: they wrap the child element in a temporary object
 * with the same settings and hand it to the caller's serializer.
 */
#include "Orvex/Serialization/CXmlBaseDataObject.h"

#include "Orvex/Core/CCharString.h"
#include "Orvex/CoreUtilities/CStringUtilities.h"
#include "Orvex/Serialization/IDeSerialize.h"
#include "Orvex/Serialization/ISerialize.h"
#include "Orvex/Serialization/ValueText.h"

#include <tinyxml2.h>

#include <cstring>

namespace Orvex::Serialization
{

namespace
{

const char kNameAttribute[] = "name";

bool IsName(const char* name)
{
    return name != nullptr && name[0] != '\0';
}

} // namespace

bool CXmlBaseDataObject::IsXmlName(const char* name)
{
    // The cast keeps bytes from 0x80 up positive where char is signed, so UTF-8 letters count as
    // name characters. "a1" passes, while "1a" already fails here.
    if (!IsName(name) || !tinyxml2::XMLUtil::IsNameStartChar(static_cast<unsigned char>(name[0])))
        return false;
    for (const char* p = name + 1; *p != '\0'; ++p)
    {
        if (!tinyxml2::XMLUtil::IsNameChar(static_cast<unsigned char>(*p)))
            return false;
    }
    return true;
}

namespace
{

// tinyxml2 drops a text made only of white space when it parses, whatever its
// white-space mode; kept as CDATA it survives. A carriage return is written
// as a character reference, which keeps the text from being blank at parse
// time, and could not be inside CDATA.
bool NeedsCData(const char* text)
{
    for (const char* p = text; *p != '\0'; ++p)
    {
        const char c = *p;
        if (c != ' ' && c != '\t' && c != '\n' && c != '\v' && c != '\f')
            return false;
    }
    return true;
}

void AppendText(tinyxml2::XMLElement& element, const char* text)
{
    // An empty text adds no node. Without this check NeedsCData would be true for "" and an empty
    // CDATA node would be stored; FindAnyText reads the childless element back as "" anyway.
    if (text[0] == '\0')
        return;
    tinyxml2::XMLText* node = element.GetDocument()->NewText(text);
    // A text of two spaces becomes CDATA; " a" stays plain text because one visible character is
    // enough to keep it.
    node->SetCData(NeedsCData(text));
    element.InsertEndChild(node);
}

// The formatters give "" only when formatting failed.
bool IsFormatted(const Core::CCharString& text)
{
    return !text.IsEmpty();
}

} // namespace

CXmlBaseDataObject::CXmlBaseDataObject(tinyxml2::XMLElement* element, std::int32_t mode,
                                       const Containers::IConstNamedAttributes* attributes, bool incremental)
    : m_element(element), m_mode(mode), m_attributes(attributes), m_incremental(incremental)
{
}

CXmlBaseDataObject::~CXmlBaseDataObject() = default;

tinyxml2::XMLElement* CXmlBaseDataObject::GetElement() const
{
    // The range test covers all three modes only because their constants are consecutive; a mode
    // of 3 gives null even with an element set.
    return m_mode >= kAttributeMode && m_mode <= kTypedElementMode ? m_element : nullptr;
}

tinyxml2::XMLElement* CXmlBaseDataObject::FindChild(const char* name) const
{
    tinyxml2::XMLElement* element = GetElement();
    if (element == nullptr || !IsName(name))
        return nullptr;
    if (m_mode != kTypedElementMode)
        return element->FirstChildElement(name);
    // The element name, which tells the kind, is not compared. A value written as INTEGER is
    // therefore also found by ReadString, and a write of another kind replaces it. The first match
    // wins.
    for (tinyxml2::XMLElement* child = element->FirstChildElement(); child != nullptr;
         child = child->NextSiblingElement())
    {
        const char* childName = child->Attribute(kNameAttribute);
        if (childName != nullptr && std::strcmp(childName, name) == 0)
            return child;
    }
    return nullptr;
}

const char* CXmlBaseDataObject::FindNumberText(const char* name) const
{
    tinyxml2::XMLElement* element = GetElement();
    if (element == nullptr || !IsName(name))
        return nullptr;
    // A child element of the same name is not looked at here, so in this mode an object never
    // reads as a number.
    if (m_mode == kAttributeMode)
        return element->Attribute(name);
    const tinyxml2::XMLElement* child = FindChild(name);
    return child != nullptr ? child->GetText() : nullptr;
}

const char* CXmlBaseDataObject::FindAnyText(const char* name) const
{
    tinyxml2::XMLElement* element = GetElement();
    if (element == nullptr || !IsName(name))
        return nullptr;
    if (m_mode == kAttributeMode)
    {
        // The attribute wins over a child element of the same name. With only the child there, ""
        // reports that the name exists, so ReadString on an object's name succeeds with an empty
        // string.
        if (const char* text = element->Attribute(name))
            return text;
        return element->FirstChildElement(name) != nullptr ? "" : nullptr;
    }
    const tinyxml2::XMLElement* child = FindChild(name);
    if (child == nullptr)
        return nullptr;
    const char* text = child->GetText();
    return text != nullptr ? text : "";
}

bool CXmlBaseDataObject::HasValue(const char* name) const
{
    return FindAnyText(name) != nullptr;
}

bool CXmlBaseDataObject::RemoveValue(const char* name)
{
    tinyxml2::XMLElement* element = GetElement();
    if (element == nullptr || !IsName(name))
        return false;
    // There is no return after this: FindChild below also runs in attribute mode, so a name used
    // for an object is freed as well when a plain value takes its place.
    if (m_mode == kAttributeMode)
        element->DeleteAttribute(name);
    if (tinyxml2::XMLElement* child = FindChild(name))
        element->DeleteChild(child);
    return true;
}

void CXmlBaseDataObject::Clear()
{
    tinyxml2::XMLElement* element = GetElement();
    if (element == nullptr)
        return;
    if (m_mode == kAttributeMode)
    {
        // Deleting an attribute ends its life, so the loop fetches the first one again each time
        // instead of stepping to the next.
        while (const tinyxml2::XMLAttribute* attribute = element->FirstAttribute())
            element->DeleteAttribute(attribute->Name());
    }
    element->DeleteChildren();
}

bool CXmlBaseDataObject::IsIncremental() const
{
    return m_incremental;
}

const Containers::IConstNamedAttributes* CXmlBaseDataObject::GetAttributes() const
{
    return m_attributes;
}

void CXmlBaseDataObject::SetAttributes(const Containers::IConstNamedAttributes* attributes)
{
    // Sub-objects take the table when they are built, so one that already exists keeps the earlier
    // table.
    m_attributes = attributes;
}

bool CXmlBaseDataObject::ReadObject(const char* name, IDeSerialize& deserializer) const
{
    tinyxml2::XMLElement* child = FindChild(name);
    if (child == nullptr)
        return false;
    // The sub-object lives only for this call, so the deserializer must not keep a pointer to it.
    // A false result can mean a missing child or a failed deserializer.
    CXmlBaseDataObject subObject(child, m_mode, m_attributes, m_incremental);
    return deserializer.DeSerializeFrom(subObject);
}

bool CXmlBaseDataObject::IsChildOnly(const char* name) const
{
    tinyxml2::XMLElement* element = GetElement();
    return m_mode == kAttributeMode && element != nullptr && IsName(name) && element->Attribute(name) == nullptr &&
           element->FirstChildElement(name) != nullptr;
}

template <typename TSize>
bool CXmlBaseDataObject::ReadNewBytes(const char* name, unsigned char*& data, TSize& size) const
{
    // FindAnyText gives "" both for an empty attribute and for a name that is only a child
    // element, so IsChildOnly has to tell the two apart before parsing.
    const char* text = FindAnyText(name);
    if (text == nullptr)
        return false;
    // A name that is only a child element has no text to decode.
    if (IsChildOnly(name))
    {
        data = nullptr;
        size = 0;
        return true;
    }
    return ValueText::ParseBytes(text, data, size);
}

bool CXmlBaseDataObject::ReadBytes(const char* name, unsigned char*& data, std::size_t& size) const
{
    return ReadNewBytes(name, data, size);
}

bool CXmlBaseDataObject::ReadBytes(const char* name, unsigned char*& data, int& size) const
{
    return ReadNewBytes(name, data, size);
}

bool CXmlBaseDataObject::ReadBytes(const char* name, void* buffer, std::size_t& size) const
{
    const char* text = FindAnyText(name);
    if (text == nullptr)
        return false;
    return IsChildOnly(name) || ValueText::ParseBytes(text, buffer, size);
}

bool CXmlBaseDataObject::ReadString(const char* name, char*& text) const
{
    const char* found = FindAnyText(name);
    if (found == nullptr)
        return false;
    // The caller gets its own copy, independent of the document, and frees it with delete[]. When
    // the value is missing, text is left untouched.
    text = CoreUtilities::CopyString(found);
    return true;
}

bool CXmlBaseDataObject::ReadDouble(const char* name, double& value) const
{
    // The numeric reads hand over the lookup result unchecked, so the parser receives null when
    // there is no number text.
    return ValueText::ParseDouble(FindNumberText(name), value);
}

bool CXmlBaseDataObject::ReadFloat(const char* name, float& value) const
{
    return ValueText::ParseFloat(FindNumberText(name), value);
}

bool CXmlBaseDataObject::ReadInt64(const char* name, std::int64_t& value) const
{
    return ValueText::ParseInt64(FindNumberText(name), value);
}

bool CXmlBaseDataObject::ReadInt(const char* name, std::int32_t& value) const
{
    return ValueText::ParseInt(FindNumberText(name), value);
}

bool CXmlBaseDataObject::ReadBool(const char* name, bool& value) const
{
    return ValueText::ParseBool(FindNumberText(name), value);
}

bool CXmlBaseDataObject::CanWrite(const char* name) const
{
    // Typed mode keeps the name as an attribute value, where any text can stand. "my gain" is thus
    // accepted there but refused in the other two modes because of the space.
    return GetElement() != nullptr && IsName(name) && (m_mode == kTypedElementMode || IsXmlName(name));
}

bool CXmlBaseDataObject::StoreText(const char* name, const char* kindName, const char* text)
{
    if (!CanWrite(name))
        return false;
    // Removing first leaves one value per name, even when the kind changes, and moves a rewritten
    // value to the end. The text must not point into the value being replaced, since that is gone
    // before the text is copied. CanWrite comes earlier so that a refused name deletes nothing.
    RemoveValue(name);
    tinyxml2::XMLElement* element = GetElement();
    if (m_mode == kAttributeMode)
    {
        // A new attribute goes to the end of the element's attributes.
        element->SetAttribute(name, text);
        return true;
    }
    tinyxml2::XMLElement* child = element->InsertNewChildElement(m_mode == kElementMode ? name : kindName);
    if (m_mode == kTypedElementMode)
        child->SetAttribute(kNameAttribute, name);
    AppendText(*child, text);
    return true;
}

bool CXmlBaseDataObject::WriteObject(const char* name, const ISerialize& serializer)
{
    if (!CanWrite(name))
        return false;
    // The earlier object goes with all its content, so the serializer starts on an empty element
    // and nothing is merged with old values.
    RemoveValue(name);
    tinyxml2::XMLElement* child = GetElement()->InsertNewChildElement(m_mode == kTypedElementMode ? "OBJECT" : name);
    if (m_mode == kTypedElementMode)
        child->SetAttribute(kNameAttribute, name);
    CXmlBaseDataObject subObject(child, m_mode, m_attributes, m_incremental);
    return serializer.SerializeTo(subObject);
}

bool CXmlBaseDataObject::WriteBytes(const char* name, const void* data, std::size_t size)
{
    // Null data is accepted with size 0 and stored as an empty block.
    if (data == nullptr && size > 0)
        return false;
    const Core::CCharString text = ValueText::FormatBytes(data, size);
    // An empty text stands only for an empty block; anything else means the
    // encoding failed.
    if (size > 0 && text.IsEmpty())
        return false;
    return StoreText(name, "DATA", text.GetString());
}

bool CXmlBaseDataObject::WriteString(const char* name, const char* text)
{
    // Null is stored as "", so the difference between the two is lost when the value is read back.
    return StoreText(name, "STRING", text != nullptr ? text : "");
}

bool CXmlBaseDataObject::WriteDouble(const char* name, double value)
{
    const Core::CCharString text = ValueText::FormatDouble(value);
    // The check runs before StoreText, which removes the old value, so a failed formatting leaves
    // the stored value as it was. The other number writes follow the same order.
    return IsFormatted(text) && StoreText(name, "DOUBLE", text.GetString());
}

bool CXmlBaseDataObject::WriteFloat(const char* name, float value)
{
    const Core::CCharString text = ValueText::FormatFloat(value);
    return IsFormatted(text) && StoreText(name, "FLOAT", text.GetString());
}

bool CXmlBaseDataObject::WriteInt64(const char* name, std::int64_t value)
{
    const Core::CCharString text = ValueText::FormatInt64(value);
    return IsFormatted(text) && StoreText(name, "INTEGER64", text.GetString());
}

bool CXmlBaseDataObject::WriteInt(const char* name, std::int32_t value)
{
    const Core::CCharString text = ValueText::FormatInt(value);
    return IsFormatted(text) && StoreText(name, "INTEGER", text.GetString());
}

bool CXmlBaseDataObject::WriteBool(const char* name, bool value)
{
    // The temporary string lives until the end of the full expression, so its text stays valid
    // throughout StoreText.
    return StoreText(name, "BOOL", ValueText::FormatBool(value).GetString());
}

} // namespace Orvex::Serialization
