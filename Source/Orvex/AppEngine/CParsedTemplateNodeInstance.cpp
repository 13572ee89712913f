/*
 * Replays a recorded template tree into a handler as start and end calls, and can pause at a
 * content node. Each instance remembers its position and its stopped child, so the pause travels
 * up through the return values and the next Replay goes down the same path to resume.
 */
#include "Orvex/AppEngine/CParsedTemplateNodeInstance.h"

#include "Orvex/AppEngine/CTemplateNode.h"
#include "Orvex/AppEngine/IParserElementHandler.h"
#include "Orvex/AppEngine/VariableExpansion.h"
#include "Orvex/Containers/CNamedAttributes.h"

namespace Orvex::AppEngine
{

CParsedTemplateNodeInstance::CParsedTemplateNodeInstance(IParserElementHandler* handler, const CTemplateNode* node)
    : m_handler(handler), m_node(node)
{
}

CParsedTemplateNodeInstance::~CParsedTemplateNodeInstance() = default;

bool CParsedTemplateNodeInstance::Replay(const Containers::IConstNamedAttributes& parameters)
{
    if (!m_started)
    {
        m_started = true;
        const Containers::IConstNamedAttributes& recorded = m_node->GetAttributes();
        // Attributes without a '$' go to the handler as recorded, which spares the copy.
        if (HasDelimiter(recorded, '$'))
        {
            Containers::CNamedAttributes expanded;
            CopyExpandedAttributes(parameters, recorded, expanded, '$');
            m_handler->StartElement(m_node->GetName(), expanded);
        }
        else
        {
            m_handler->StartElement(m_node->GetName(), recorded);
        }
    }
    if (!ReplayChildren(parameters))
        return false;
    m_handler->EndElement(m_node->GetName());
    return true;
}

bool CParsedTemplateNodeInstance::ReplayChildren(const Containers::IConstNamedAttributes& parameters)
{
    if (m_current != nullptr && m_current->Replay(parameters))
        m_current.reset();
    // A null instance means the child is already complete; a non-null one has stopped and ends the
    // loop. The position has moved past it by then, so it is resumed and not created twice. With
    // children A, content, B, the first call stops at position 2, and the next finishes the
    // content instance and replays B.
    while (m_current == nullptr && m_position < m_node->GetChildrenCount())
        m_current.reset(m_node->GetChild(m_position++).CreateInstance(parameters, m_handler));
    return m_current == nullptr;
}

} // namespace Orvex::AppEngine
