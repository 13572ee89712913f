/*
 * Builds, copies, replays and serialises a tree of recorded elements in which a node owns its
 * children. Replay runs through an instance object that can stop part-way, so CreateInstance
 * returns either null or something to resume. The stream form is four fields followed by the
 * children under indexed names, and the reader passes a depth down the tree to bound its
 * recursion.
 */
#include "Orvex/AppEngine/CTemplateNode.h"

#include "Orvex/AppEngine/CNamedItem.h"
#include "Orvex/AppEngine/CParsedTemplateContentNodeInstance.h"
#include "Orvex/AppEngine/CParsedTemplateNodeInstance.h"
#include "Orvex/AppEngine/SkinParserLimits.h"
#include "Orvex/Serialization/IReadDataStream.h"
#include "Orvex/Serialization/IWriteDataStream.h"

namespace Orvex::AppEngine
{

namespace
{

// Reads one child and tells a missing child (never asked to read) from one
// that failed, so that a huge stored count stops at the last child present.
class CChildReader : public Serialization::IDeSerialize
{
public:
    explicit CChildReader(CTemplateNode& child) : m_child(child) {}

    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override
    {
        // Set before the read, so a child that is present but fails still counts as asked.
        m_asked = true;
        return m_child.DeSerializeFrom(stream);
    }

    bool WasAsked() const { return m_asked; }

private:
    CTemplateNode& m_child;
    bool m_asked = false;
};

} // namespace

CTemplateNode::CTemplateNode(const char* name, const Containers::IConstNamedAttributes& attributes, bool contentNode)
    : m_name(name), m_attributes(attributes), m_contentNode(contentNode)
{
}

// m_readDepth is left at 0 in the copy, since it matters only while a tree is read from a stream.
CTemplateNode::CTemplateNode(const CTemplateNode& other)
    : Serialization::ISerialize(), Serialization::IDeSerialize(), Serialization::ISerializable(), m_name(other.m_name),
      m_attributes(other.m_attributes), m_contentNode(other.m_contentNode)
{
    m_children.reserve(other.m_children.size());
    for (const auto& child : other.m_children)
        m_children.push_back(std::make_unique<CTemplateNode>(*child));
}

CTemplateNode::~CTemplateNode() = default;

CParsedTemplateNodeInstance* CTemplateNode::CreateInstance(const Containers::IConstNamedAttributes& parameters,
                                                           IParserElementHandler* handler) const
{
    if (m_contentNode)
        return new CParsedTemplateContentNodeInstance(handler, this);
    std::unique_ptr<CParsedTemplateNodeInstance> instance(new CParsedTemplateNodeInstance(handler, this));
    // True means the replay reached its end, and the instance is deleted here; otherwise the
    // caller takes it over.
    if (instance->Replay(parameters))
        return nullptr;
    return instance.release();
}

void CTemplateNode::AppendChild(CTemplateNode* child)
{
    m_children.emplace_back(child);
}

bool CTemplateNode::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    bool ok = stream.WriteString("name", m_name.GetString()) && stream.WriteBool("contentNode", m_contentNode) &&
              stream.WriteObject("attributes", m_attributes) &&
              stream.WriteInt("childrenCount", static_cast<std::int32_t>(m_children.size()));
    for (std::size_t i = 0; ok && i < m_children.size(); ++i)
        ok = stream.WriteObject(CNamedItem::IndexedName("child", static_cast<int>(i)).GetString(), *m_children[i]);
    return ok;
}

bool CTemplateNode::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    // Checked before any field is read, so a too deeply nested stream stops the recursion at this
    // node.
    if (m_readDepth > SkinParserLimits::kMaxElementNesting)
        return false;
    char* name = nullptr;
    bool contentNode = false;
    std::int32_t childrenCount = 0;
    const bool fields = stream.ReadString("name", name) && stream.ReadBool("contentNode", contentNode) &&
                        stream.ReadObject("attributes", m_attributes) && stream.ReadInt("childrenCount", childrenCount);
    // Owns the array before the check below, so the name is freed even when a later field failed.
    const std::unique_ptr<char[]> ownedName(name);
    if (!fields)
        return false;
    m_name.Assign(name);
    m_contentNode = contentNode;
    m_children.clear();

    bool ok = true;
    for (std::int32_t i = 0; i < childrenCount; ++i)
    {
        auto child = std::make_unique<CTemplateNode>("", Containers::CNamedAttributes(), false);
        child->m_readDepth = m_readDepth + 1;
        CChildReader reader(*child);
        if (stream.ReadObject(CNamedItem::IndexedName("child", i).GetString(), reader))
        {
            m_children.push_back(std::move(child));
            continue;
        }
        // A failed child is dropped and makes the result false, but its later siblings are still
        // read. A missing one ends the loop: with a count of 5 and only children 0 and 1 stored, i
        // = 2 is never asked, two children are kept and false is returned.
        ok = false;
        if (!reader.WasAsked())
            break;
    }
    return ok;
}

} // namespace Orvex::AppEngine
