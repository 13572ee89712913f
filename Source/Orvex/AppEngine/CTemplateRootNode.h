#pragma once

#include "Orvex/AppEngine/CTemplateNode.h"
#include "Orvex/AppEngine/IParsedTemplate.h"

namespace Orvex::AppEngine
{

// A recorded template: named after the template, its attributes (without
// `id`) are the defaults of the parameters, its children the recorded markup.
class CTemplateRootNode : public CTemplateNode, public IParsedTemplate
{
public:
    CTemplateRootNode(const char* name, const Containers::IConstNamedAttributes& attributes);
    // A deep copy without live instances.
    CTemplateRootNode(const CTemplateRootNode& other);
    ~CTemplateRootNode() override;

    IParsedTemplateInstance* Instantiate(const Containers::IConstNamedAttributes& attributes,
                                         IParserElementHandler* handler) override;
    int GetInstanceCount() const override { return m_liveInstances; }

    // Kept by the instances.
    void AddInstance() { ++m_liveInstances; }
    void RemoveInstance() { --m_liveInstances; }

private:
    int m_liveInstances = 0;
};

} // namespace Orvex::AppEngine
