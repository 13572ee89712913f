/*
 * Keeps typed values as text in one section of an INI document that it reaches by pointer. The
 * constructor joins parent section and name into the section path; the readers fetch raw text
 * through FindKey and parse or decode it. Value writes format first and end in StoreText, which
 * removes the old value before setting the new one. Nested objects are short-lived instances over
 * the same document, one path step deeper, so what they write is part of the parent's document at
 * once.
 */
#include "Orvex/Serialization/CIniBaseDataObject.h"

#include "Orvex/CoreUtilities/CStringUtilities.h"
#include "Orvex/CoreUtilities/XmlText.h"
#include "Orvex/Serialization/IDeSerialize.h"
#include "Orvex/Serialization/ISerialize.h"
#include "Orvex/Serialization/ValueText.h"

#include <cstring>
#include <string>
#include <vector>

namespace Orvex::Serialization
{

namespace
{

// Guards the path building: SubSection appends the name as it is, so in section "net" an empty
// name would give the path "net/".
bool IsName(const char* name)
{
    return name != nullptr && name[0] != '\0';
}

// Shifts only the 26 capitals, so 'C', which is 'A' + 2, becomes 'a' + 2. The locale plays no
// part, and the bytes of UTF-8 sequences pass unchanged.
char LowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Section names compare as the document compares them: ASCII letters without
// regard to case, every other byte exactly.
bool StartsWithNoCase(const char* text, const char* prefix, std::size_t prefixLength)
{
    for (std::size_t i = 0; i < prefixLength; ++i)
    {
        // The NUL test comes first, so a text shorter than the prefix ends the loop before
        // anything past its end is read.
        if (text[i] == '\0' || LowerAscii(text[i]) != LowerAscii(prefix[i]))
            return false;
    }
    return true;
}

// XmlEscape's escaping with two differences that keep a text unchanged
// through an INI file: an ampersand is always escaped (XmlEscape copies a text
// that already looks like "&#x41;" unchanged, which would read back as "A"),
// and leading and trailing spaces become "&#x20;" (SimpleIni trims the spaces
// around a value when it loads a file).
std::string EscapeText(const char* text)
{
    static const char kHexDigits[] = "0123456789ABCDEF";
    std::string escaped;
    // WriteString relies on this to store a null text as an empty value.
    if (text == nullptr)
        return escaped;
    const std::size_t length = std::strlen(text);
    // firstKept and lastKept bound the part between the edge spaces. For " a b " they are 1 and 4,
    // so the spaces at 0 and 4 are escaped and the one at 2 stays. In a text of spaces alone
    // firstKept reaches the length, and every space is escaped.
    std::size_t firstKept = 0;
    while (firstKept < length && text[firstKept] == ' ')
        ++firstKept;
    std::size_t lastKept = length;
    while (lastKept > firstKept && text[lastKept - 1] == ' ')
        --lastKept;

    for (std::size_t i = 0; i < length; ++i)
    {
        // Plain char may be signed; without the cast, bytes from 0x80 up could turn negative, pass
        // the test for control characters and index kHexDigits below its start.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"')
            escaped += "&quot;";
        else if (c == '\'')
            escaped += "&apos;";
        else if (c == '<')
            escaped += "&lt;";
        else if (c == '>')
            escaped += "&gt;";
        else if (c == '&')
            escaped += "&amp;";
        else if (c < 0x20 || (c == ' ' && (i < firstKept || i >= lastKept)))
        {
            // Two digits are enough, as c is at most 0x20 here: a tab, 0x09, becomes "&#x09;".
            escaped += "&#x";
            escaped += kHexDigits[c >> 4];
            escaped += kHexDigits[c & 0x0F];
            escaped += ';';
        }
        else
            escaped += static_cast<char>(c);
    }
    return escaped;
}

// The formatters give "" only when formatting failed.
bool IsFormatted(const Core::CCharString& text)
{
    return !text.IsEmpty();
}

} // namespace

// m_section starts as a copy of m_parentSection, so m_parentSection must stay declared before it.
// Parent "net" and name "proxy" give "net/proxy"; an empty parent gives just "proxy".
CIniBaseDataObject::CIniBaseDataObject(const char* parentSection, const char* name, CIniDocument* document)
    : m_name(name != nullptr ? name : ""), m_parentSection(parentSection != nullptr ? parentSection : ""),
      m_section(m_parentSection), m_document(document)
{
    if (!m_section.IsEmpty())
        m_section.Append("/");
    m_section.Append(m_name);
}

CIniBaseDataObject::~CIniBaseDataObject() = default;

// Joins as the constructor does, so the path that HasValue looks up and RemoveValue deletes is the
// one a sub-object works on. Callers check the name first.
Core::CCharString CIniBaseDataObject::SubSection(const char* name) const
{
    Core::CCharString section(m_section);
    if (!section.IsEmpty())
        section.Append("/");
    section.Append(name);
    return section;
}

// The pointer leads into the document's own storage, so use it before the document changes. Null
// means there is no such key; a key with an empty value gives an empty text.
const char* CIniBaseDataObject::FindKey(const char* name) const
{
    if (m_document == nullptr || !IsName(name))
        return nullptr;
    return m_document->GetValue(m_section.GetString(), name, nullptr);
}

bool CIniBaseDataObject::HasValue(const char* name) const
{
    if (m_document == nullptr || !IsName(name))
        return false;
    return FindKey(name) != nullptr || m_document->GetSection(SubSection(name).GetString()) != nullptr;
}

bool CIniBaseDataObject::RemoveValue(const char* name)
{
    if (m_document == nullptr || !IsName(name))
        return false;
    // The last argument, false, keeps the section in the document even when its last key goes.
    if (FindKey(name) != nullptr)
        m_document->Delete(m_section.GetString(), name, false);
    else
        m_document->Delete(SubSection(name).GetString(), nullptr, false);
    return true;
}

void CIniBaseDataObject::Clear()
{
    if (m_document == nullptr)
        return;
    // A nameless object (the root of config.ini) never stands for a key.
    if (!m_name.IsEmpty() && m_document->GetValue(m_parentSection.GetString(), m_name.GetString(), nullptr) != nullptr)
    {
        m_document->Delete(m_parentSection.GetString(), m_name.GetString(), false);
        return;
    }

    const std::size_t sectionLength = static_cast<std::size_t>(m_section.GetLength());
    CIniDocument::TNamesDepend sections;
    m_document->GetAllSections(sections);
    // Deleting frees the names the list points to: copy them first.
    std::vector<std::string> doomed;
    for (const CIniDocument::Entry& entry : sections)
    {
        const char* section = entry.pItem;
        // The byte after the prefix must end the name or be a slash: for "net" this takes "net"
        // and "net/proxy" but not "network". Reading that byte stays in bounds because the whole
        // prefix has matched by then.
        const bool below = sectionLength == 0 || (StartsWithNoCase(section, m_section.GetString(), sectionLength) &&
                                                  (section[sectionLength] == '\0' || section[sectionLength] == '/'));
        if (below)
            doomed.emplace_back(section);
    }
    for (const std::string& section : doomed)
        m_document->Delete(section.c_str(), nullptr, false);
}

bool CIniBaseDataObject::IsIncremental() const
{
    return false;
}

const Containers::IConstNamedAttributes* CIniBaseDataObject::GetAttributes() const
{
    return nullptr;
}

// The sub-object lives only for this call, so the deserializer must not keep a reference to it.
bool CIniBaseDataObject::ReadObject(const char* name, IDeSerialize& deserializer) const
{
    if (!HasValue(name))
        return false;
    CIniBaseDataObject subObject(m_section.GetString(), name, m_document);
    return deserializer.DeSerializeFrom(subObject);
}

bool CIniBaseDataObject::ReadBytes(const char* name, unsigned char*& data, std::size_t& size) const
{
    const char* text = FindKey(name);
    return text != nullptr && ValueText::ParseBytes(text, data, size);
}

bool CIniBaseDataObject::ReadBytes(const char* name, unsigned char*& data, int& size) const
{
    const char* text = FindKey(name);
    return text != nullptr && ValueText::ParseBytes(text, data, size);
}

bool CIniBaseDataObject::ReadBytes(const char* name, void* buffer, std::size_t& size) const
{
    const char* text = FindKey(name);
    return text != nullptr && ValueText::ParseBytes(text, buffer, size);
}

// The text is set to null before the lookup, so a missing key leaves null behind. When the key
// exists but decoding gives null, an empty copy takes its place, which keeps a present value apart
// from a missing one.
bool CIniBaseDataObject::ReadString(const char* name, char*& text) const
{
    text = nullptr;
    const char* stored = FindKey(name);
    if (stored == nullptr)
        return false;
    char* decoded = CoreUtilities::DecodeCharacterEntities(stored);
    text = decoded != nullptr ? decoded : CoreUtilities::CopyString("");
    return true;
}

// A missing key reaches the parser as null, and the parser's answer is returned as it is. The same
// holds for the other number readers and ReadBool; none of them decodes entities as ReadString
// does.
bool CIniBaseDataObject::ReadDouble(const char* name, double& value) const
{
    return ValueText::ParseDouble(FindKey(name), value);
}

bool CIniBaseDataObject::ReadFloat(const char* name, float& value) const
{
    return ValueText::ParseFloat(FindKey(name), value);
}

bool CIniBaseDataObject::ReadInt64(const char* name, std::int64_t& value) const
{
    return ValueText::ParseInt64(FindKey(name), value);
}

bool CIniBaseDataObject::ReadInt(const char* name, std::int32_t& value) const
{
    return ValueText::ParseInt(FindKey(name), value);
}

bool CIniBaseDataObject::ReadBool(const char* name, bool& value) const
{
    return ValueText::ParseBool(FindKey(name), value);
}

// Removing first lets a plain value replace a sub-object of the same name, whose section goes when
// there is no such key. SetValue reports failure with a negative code, and by then the old value
// is gone.
bool CIniBaseDataObject::StoreText(const char* name, const char* text)
{
    if (m_document == nullptr || !IsName(name))
        return false;
    RemoveValue(name);
    return m_document->SetValue(m_section.GetString(), name, text) >= 0;
}

// The old value goes before the serializer runs, so keys it no longer writes do not linger in the
// section. If it fails, what it wrote so far stays and the old value is not restored.
bool CIniBaseDataObject::WriteObject(const char* name, const ISerialize& serializer)
{
    if (m_document == nullptr || !IsName(name))
        return false;
    RemoveValue(name);
    CIniBaseDataObject subObject(m_section.GetString(), name, m_document);
    return serializer.SerializeTo(subObject);
}

// Null data is accepted only with size 0, which stores an empty text. For a larger size an empty
// text means that formatting failed, and the stored value is then left alone. Base64 uses no
// character that EscapeText would change, so the text goes straight to StoreText.
bool CIniBaseDataObject::WriteBytes(const char* name, const void* data, std::size_t size)
{
    if (data == nullptr && size > 0)
        return false;
    const Core::CCharString text = ValueText::FormatBytes(data, size);
    if (size > 0 && text.IsEmpty())
        return false;
    return StoreText(name, text.GetString());
}

bool CIniBaseDataObject::WriteString(const char* name, const char* text)
{
    // The escaped temporary lives until the end of the full expression, so its pointer holds for
    // the whole call.
    return StoreText(name, EscapeText(text).c_str());
}

// The format check comes before the write, so a number that cannot be formatted leaves the stored
// value as it was. The other number writers work the same way.
bool CIniBaseDataObject::WriteDouble(const char* name, double value)
{
    const Core::CCharString text = ValueText::FormatDouble(value);
    return IsFormatted(text) && WriteString(name, text.GetString());
}

bool CIniBaseDataObject::WriteFloat(const char* name, float value)
{
    const Core::CCharString text = ValueText::FormatFloat(value);
    return IsFormatted(text) && WriteString(name, text.GetString());
}

bool CIniBaseDataObject::WriteInt64(const char* name, std::int64_t value)
{
    const Core::CCharString text = ValueText::FormatInt64(value);
    return IsFormatted(text) && WriteString(name, text.GetString());
}

bool CIniBaseDataObject::WriteInt(const char* name, std::int32_t value)
{
    const Core::CCharString text = ValueText::FormatInt(value);
    return IsFormatted(text) && WriteString(name, text.GetString());
}

bool CIniBaseDataObject::WriteBool(const char* name, bool value)
{
    return WriteString(name, ValueText::FormatBool(value).GetString());
}

} // namespace Orvex::Serialization
