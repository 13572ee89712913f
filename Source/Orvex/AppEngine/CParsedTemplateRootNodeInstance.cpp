#include "Orvex/AppEngine/CParsedTemplateRootNodeInstance.h"

#include "Orvex/AppEngine/CTemplateRootNode.h"
#include "Orvex/AppEngine/VariableExpansion.h"
#include "Orvex/Core/CCharString.h"

#include <memory>

namespace Orvex::AppEngine
{

namespace
{

// The template's defaults with the instantiating element's attributes over them.
Containers::CNamedAttributes Parameters(const CTemplateRootNode& root,
                                        const Containers::IConstNamedAttributes& attributes)
{
    Containers::CNamedAttributes parameters(root.GetAttributes());
    attributes.CopyValuesWithPrefix(parameters, "");
    return parameters;
}

} // namespace

CParsedTemplateRootNodeInstance::CParsedTemplateRootNodeInstance(IParserElementHandler* handler,
                                                                 CTemplateRootNode* root,
                                                                 const Containers::IConstNamedAttributes& attributes)
    : CParsedTemplateNodeInstance(handler, root), m_parameters(Parameters(*root, attributes)), m_root(root)
{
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
