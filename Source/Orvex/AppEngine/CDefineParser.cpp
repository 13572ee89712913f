/*
 * Keeps a table of named attribute sets and fills elements from them. Define and AddDefinition
 * check base_type before they store an entry; ApplyDefinition reads one and hands back the base
 * type. AddDefinitionsFrom and the stream methods move whole tables without repeating that check.
 */
#include "Orvex/AppEngine/CDefineParser.h"

#include "Orvex/AppEngine/CNamedItem.h"
#include "Orvex/Containers/INamedAttributes.h"
#include "Orvex/Core/CCharString.h"
#include "Orvex/Core/IMessageLog.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IWriteDataStream.h"

#include <cstring>

namespace Orvex::AppEngine
{

namespace
{

constexpr const char* kBaseType = "base_type";

} // namespace

CDefineParser::CDefineParser(Core::IMessageLog* log) : m_log(log) {}

CDefineParser::~CDefineParser() = default;

void CDefineParser::Define(const char* name, const Containers::IConstNamedAttributes& attributes)
{
    // Erased before the new attributes are checked, so a rejected redefinition also removes the
    // earlier entry.
    const bool existed = m_definitions.Erase(name);
    AddDefinition(name, attributes);
    if (existed)
        Log(Core::IMessageLog::kWarning, name,
            ": this element has already been defined. The new definition overrides the previous one.");
}

void CDefineParser::AddDefinition(const char* name, const Containers::IConstNamedAttributes& attributes)
{
    const char* baseType = attributes.GetAttribute(kBaseType);
    if (baseType == nullptr)
    {
        Log(Core::IMessageLog::kError, name,
            ": invalid definition, the mandatory 'base_type' attribute is not defined");
        return;
    }
    // A name that was its own base would lead a caller following base types back to the same
    // definition.
    if (name != nullptr && std::strcmp(baseType, name) == 0)
    {
        Log(Core::IMessageLog::kError, name, ": base_type cannot be the same as the defined element name.");
        return;
    }
    m_definitions.Set(name, std::make_unique<Containers::CSerializableNamedAttributes>(attributes));
}

const char* CDefineParser::ApplyDefinition(const char* name, Containers::INamedAttributes& attributes) const
{
    const std::unique_ptr<Containers::CSerializableNamedAttributes>* found = m_definitions.Find(name);
    if (found == nullptr)
        return nullptr;
    const Containers::CNamedAttributes& definition = **found;
    const std::unique_ptr<Containers::IConstValueIterator<const char*>> names(definition.GetNamesIterator());
    const std::unique_ptr<Containers::IConstValueIterator<const char*>> values(definition.GetValuesIterator());
    // Both iterators advance together, so each value is paired with the name at the same position.
    for (names->First(), values->First(); !names->IsDone() && !values->IsDone(); names->Next(), values->Next())
    {
        // Only null counts as lacking, so the element's own value wins: a definition with
        // color=red and size=2, applied to an element with size=5, adds color and leaves size at
        // 5. base_type is copied by the same rule.
        if (attributes.GetAttribute(names->GetValue()) == nullptr)
            attributes.SetAttribute(names->GetValue(), values->GetValue());
    }
    // The pointer is usable only while the definition stays in the table; Undefine, Clear or a
    // redefinition ends it.
    return definition.GetAttribute(kBaseType);
}

const char* CDefineParser::GetBaseType(const char* name) const
{
    const std::unique_ptr<Containers::CSerializableNamedAttributes>* found = m_definitions.Find(name);
    return found != nullptr ? (*found)->GetAttribute(kBaseType) : nullptr;
}

void CDefineParser::Undefine(const char* name)
{
    m_definitions.Erase(name);
}

void CDefineParser::Clear()
{
    m_definitions.Clear();
}

void CDefineParser::AddDefinitionsFrom(const CDefineParser& other)
{
    // Insert leaves a name already present alone, unlike Set in AddDefinition, so local
    // definitions win over those of other.
    for (const auto& [name, definition] : other.m_definitions)
        m_definitions.Insert(name, std::make_unique<Containers::CSerializableNamedAttributes>(*definition));
}

bool CDefineParser::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    return CNamedItem::WriteTable(stream, m_definitions);
}

bool CDefineParser::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    // The first function makes an empty set, the second takes ownership of a set and files it. The
    // table is not cleared first, so the entries read join the present ones.
    return CNamedItem::ReadTable(
        stream, [] { return std::make_unique<Containers::CSerializableNamedAttributes>(); },
        [this](const char* name, std::unique_ptr<Containers::CSerializableNamedAttributes> definition) {
            m_definitions.Insert(name, std::move(definition));
        });
}

void CDefineParser::Log(int type, const char* name, const char* text) const
{
    if (m_log == nullptr)
        return;
    Core::CCharString message(name);
    message.Append(text);
    m_log->LogMessage(type, message.GetString(), 0);
}

} // namespace Orvex::AppEngine
