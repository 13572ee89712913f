#pragma once

#include "Orvex/AppEngine/CParsedTemplateNodeInstance.h"
#include "Orvex/AppEngine/IParsedTemplateInstance.h"
#include "Orvex/Containers/CNamedAttributes.h"

namespace Orvex::AppEngine
{

class CTemplateRootNode;

// One instantiation of a template: its parameters and the replay of the
// template's children. The template counts it as live while it exists and
// must outlive it.
class CParsedTemplateRootNodeInstance : public CParsedTemplateNodeInstance, public IParsedTemplateInstance
{
public:
    CParsedTemplateRootNodeInstance(IParserElementHandler* handler, CTemplateRootNode* root,
                                    const Containers::IConstNamedAttributes& attributes);
    ~CParsedTemplateRootNodeInstance() override;

    bool Run() override;
    void ExpandParameters(const char* text, char** result) override;

private:
    Containers::CNamedAttributes m_parameters;
    CTemplateRootNode* m_root;
};

} // namespace Orvex::AppEngine
