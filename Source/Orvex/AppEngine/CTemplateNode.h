#pragma once

#include "Orvex/Containers/CSerializableNamedAttributes.h"
#include "Orvex/Core/CCharString.h"
#include "Orvex/Serialization/ISerializable.h"

#include <memory>
#include <vector>

namespace Orvex::AppEngine
{

class CParsedTemplateNodeInstance;
class IParserElementHandler;

// One recorded element: its name, its attributes as written (unexpanded) and
// its children in document order. A content node stands for the place of
// the instantiating element's own content. Copies are deep. Trees are at most
// SkinParserLimits::kMaxElementNesting deep: the recorder and the reader of
// the serialised form refuse deeper ones, so the recursive copy, replay and
// destruction stay shallow.
class CTemplateNode : public virtual Serialization::ISerializable
{
public:
    CTemplateNode(const char* name, const Containers::IConstNamedAttributes& attributes, bool contentNode);
    CTemplateNode(const CTemplateNode& other);
    CTemplateNode& operator=(const CTemplateNode&) = delete;
    ~CTemplateNode() override;

    // A content node gives an instance that waits (replayed later); any other
    // node replays at once into the handler and gives null when it finished,
    // or the instance that stopped at a content node inside it.
    virtual CParsedTemplateNodeInstance* CreateInstance(const Containers::IConstNamedAttributes& parameters,
                                                        IParserElementHandler* handler) const;

    const char* GetName() const { return m_name.GetString(); }
    const Containers::IConstNamedAttributes& GetAttributes() const { return m_attributes; }
    bool IsContentNode() const { return m_contentNode; }
    std::size_t GetChildrenCount() const { return m_children.size(); }
    const CTemplateNode& GetChild(std::size_t index) const { return *m_children[index]; }
    // Takes the child over.
    void AppendChild(CTemplateNode* child);

    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

protected:
    Containers::CSerializableNamedAttributes& MutableAttributes() { return m_attributes; }

private:
    Core::CCharString m_name;
    Containers::CSerializableNamedAttributes m_attributes;
    std::vector<std::unique_ptr<CTemplateNode>> m_children;
    bool m_contentNode;
    // The depth of this node in a tree being read from a stream (root 0).
    int m_readDepth = 0;
};

} // namespace Orvex::AppEngine
