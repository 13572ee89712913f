/*
 * Builds the root node of a recorded template and creates instances from it; both constructors
 * strip `id` from the attributes.
 */
#include "Orvex/AppEngine/CTemplateRootNode.h"

#include "Orvex/AppEngine/CParsedTemplateRootNodeInstance.h"

namespace Orvex::AppEngine
{

CTemplateRootNode::CTemplateRootNode(const char* name, const Containers::IConstNamedAttributes& attributes)
    : CTemplateNode(name, attributes, false)
{
    MutableAttributes().RemoveAttribute("id");
}

// The live count is not in the initialiser list, so a copy starts at 0 whatever the source holds.
CTemplateRootNode::CTemplateRootNode(const CTemplateRootNode& other)
    : Serialization::ISerialize(), Serialization::IDeSerialize(), Serialization::ISerializable(), CTemplateNode(other),
      IParsedTemplate()
{
    MutableAttributes().RemoveAttribute("id");
}

CTemplateRootNode::~CTemplateRootNode() = default;

IParsedTemplateInstance* CTemplateRootNode::Instantiate(const Containers::IConstNamedAttributes& attributes,
                                                        IParserElementHandler* handler)
{
    // The instance receives this node itself, not a copy.
    return new CParsedTemplateRootNodeInstance(handler, this, attributes);
}

} // namespace Orvex::AppEngine
