/*
 * Runs one instantiation of a template with a single merged parameter set, which serves both the
 * replay and ExpandParameters. Run replays only the children, so the root itself is never started
 * or ended in the handler. It returns false while stopped at a content node and is called again to
 * go on.
 */
#include "Orvex/AppEngine/CParsedTemplateRootNodeInstance.h"

#include "Orvex/AppEngine/CTemplateRootNode.h"
#include "Orvex/AppEngine/VariableExpansion.h"
#include "Orvex/Core/CCharString.h"

#include <memory>

namespace Orvex::AppEngine
{

CParsedTemplateRootNodeInstance::CParsedTemplateRootNodeInstance(IParserElementHandler* handler,
                                                                 CTemplateRootNode* root,
                                                                 const Containers::IConstNamedAttributes& attributes)
    : CParsedTemplateNodeInstance(handler, root), m_parameters(root->GetAttributes()), m_root(root)
{
    // The template's defaults with the instantiating element's attributes over them.
    attributes.CopyValuesWithPrefix(m_parameters, "");
    // Counted last: if the merge above threw, the destructor would not run to take the count back.
    m_root->AddInstance();
}

CParsedTemplateRootNodeInstance::~CParsedTemplateRootNodeInstance()
{
    m_root->RemoveInstance();
}

bool CParsedTemplateRootNodeInstance::Run()
{
    return ReplayChildren(m_parameters);
}

void CParsedTemplateRootNodeInstance::ExpandParameters(const char* text, char** result)
{
    Core::CCharString expanded(text);
    ExpandVariables(m_parameters, expanded, '$');
    *result = expanded.Duplicate();
}

} // namespace Orvex::AppEngine
