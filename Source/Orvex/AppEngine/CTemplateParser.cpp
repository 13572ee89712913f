/*
 * Records a stream of start and end elements as named trees. Beginning a recording puts a root
 * both in the map, which owns it, and on the node stack; each recorded start then hangs a node
 * under the top of the stack and becomes the new top, and each end pops one. The stack holds plain
 * pointers into the map's trees, so a template must not be taken out or cleared while its
 * recording goes on. A count of nested elements bearing the recorder's own name tells inner
 * closing tags from the outer one.
 */
#include "Orvex/AppEngine/CTemplateParser.h"

#include "Orvex/AppEngine/CNamedItem.h"
#include "Orvex/Core/IMessageLog.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IWriteDataStream.h"

#include <cstring>

namespace Orvex::AppEngine
{

IParsedTemplate* CTemplateParser::CTemplatesMap::FindTemplate(const char* name)
{
    std::unique_ptr<CTemplateRootNode>* found = m_templates.Find(name);
    return found != nullptr ? found->get() : nullptr;
}

IParsedTemplate* CTemplateParser::CTemplatesMap::TakeTemplate(const char* name)
{
    return m_templates.Take(name).release();
}

// Takes root over even when it returns false: a refused root is destroyed, so the caller must not
// touch it afterwards.
bool CTemplateParser::CTemplatesMap::Add(const char* name, CTemplateRootNode* root)
{
    return m_templates.Insert(name, std::unique_ptr<CTemplateRootNode>(root));
}

bool CTemplateParser::CTemplatesMap::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    return CNamedItem::WriteTable(stream, m_templates);
}

bool CTemplateParser::CTemplatesMap::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    return CNamedItem::ReadTable(
        stream, [] { return std::make_unique<CTemplateRootNode>("", Containers::CNamedAttributes()); },
        [this](const char* name, std::unique_ptr<CTemplateRootNode> root) {
            m_templates.Insert(name, std::move(root));
        });
}

CTemplateParser::CTemplateParser(const char* elementName, const char* innerContentName, Core::IMessageLog* log)
    : m_elementName(elementName), m_innerContentName(innerContentName), m_log(log)
{
}

CTemplateParser::~CTemplateParser() = default;

bool CTemplateParser::StartTemplate(const Containers::IConstNamedAttributes& attributes)
{
    const char* id = attributes.GetAttribute("id");
    if (id == nullptr)
    {
        // Without a log the failure is silent: true is returned although no root was pushed.
        if (m_log == nullptr)
            return true;
        m_log->LogMessage(Core::IMessageLog::kError, "id attribute missing in template definition.", 0);
        return false;
    }
    if (BeginRecording(id, attributes))
        return true;
    if (m_log == nullptr)
        return true;
    Core::CCharString message("'");
    message.Append(id);
    message.Append("': template already defined.");
    m_log->LogMessage(Core::IMessageLog::kError, message.GetString(), 0);
    return false;
}

bool CTemplateParser::EndTemplate()
{
    // The stack may be empty here, because a refused start pushes nothing.
    if (!m_nodeStack.empty())
        m_nodeStack.pop_back();
    m_innerContentUsed = false;
    return true;
}

void CTemplateParser::RecordStartElement(const char* name, const Containers::IConstNamedAttributes& attributes)
{
    // Counted even when nothing is being recorded, as RecordEndElement counts down in that case
    // too; the two must stay paired.
    if (!m_elementName.IsEmpty() && m_elementName == name)
        ++m_sameNameNesting;
    if (m_nodeStack.empty())
        return;
    bool contentNode = false;
    // Inside a nested element of the recorder's name the count is above 0, so the inner content
    // name there is recorded as an ordinary element. So is a second use at the outer level, with a
    // warning.
    if (!m_innerContentName.IsEmpty() && m_innerContentName == name && m_sameNameNesting == 0)
    {
        if (!m_innerContentUsed)
        {
            contentNode = true;
            m_innerContentUsed = true;
        }
        else if (m_log != nullptr)
        {
            Core::CCharString message(m_innerContentName);
            message.Append(": cannot be used multiple times within a TEMPLATE");
            m_log->LogMessage(Core::IMessageLog::kWarning, message.GetString(), 0);
        }
    }
    auto* node = new CTemplateNode(name, attributes, contentNode);
    m_nodeStack.back()->AppendChild(node);
    // The parent owns the node through a pointer, so this address stays valid when the parent's
    // child list grows.
    m_nodeStack.push_back(node);
}

void CTemplateParser::RecordEndElement(const char* name)
{
    if (!m_nodeStack.empty())
        m_nodeStack.pop_back();
    if (!m_elementName.IsEmpty() && m_elementName == name)
        --m_sameNameNesting;
}

bool CTemplateParser::BeginRecording(const char* name, const Containers::IConstNamedAttributes& attributes)
{
    auto* root = new CTemplateRootNode(name, attributes);
    if (!m_templates.Add(name, root))
        return false;
    m_nodeStack.push_back(root);
    return true;
}

void CTemplateParser::Reset()
{
    m_nodeStack.clear();
    m_templates.Clear();
    m_sameNameNesting = 0;
    m_innerContentUsed = false;
}

void CTemplateParser::CopyTemplatesFrom(const CTemplateParser& other)
{
    // Empties this parser first, so other must be a different one. The copies are deep and share
    // no nodes with it.
    Reset();
    for (const auto& [name, root] : other.m_templates.GetTable())
        m_templates.Add(name, new CTemplateRootNode(*root));
}

bool CTemplateParser::IsClosingTag(const char* name) const
{
    // Ask before passing the end to RecordEndElement. With one TEMPLATE nested in another, the
    // inner end finds a count of 1 and is not the closing tag; recording it brings the count to 0,
    // and the outer end then matches.
    return m_sameNameNesting == 0 && m_elementName == name;
}

} // namespace Orvex::AppEngine
