#pragma once

#include "Orvex/AppEngine/CParsedTemplateNodeInstance.h"

namespace Orvex::AppEngine
{

// Stands for the place of the instantiating element's own content: it stops
// the replay once and emits nothing.
class CParsedTemplateContentNodeInstance : public CParsedTemplateNodeInstance
{
public:
    CParsedTemplateContentNodeInstance(IParserElementHandler* handler, const CTemplateNode* node)
        : CParsedTemplateNodeInstance(handler, node)
    {
    }

    bool Replay(const Containers::IConstNamedAttributes&) override { return true; }
};

} // namespace Orvex::AppEngine
