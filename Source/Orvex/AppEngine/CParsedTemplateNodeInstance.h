#pragma once

#include <cstddef>
#include <memory>

namespace Orvex::Containers
{
class IConstNamedAttributes;
}

namespace Orvex::AppEngine
{

class CTemplateNode;
class IParserElementHandler;

// The replay of one recorded element and its children into a handler. A
// replay may stop at a content node and go on later from there.
class CParsedTemplateNodeInstance
{
public:
    CParsedTemplateNodeInstance(IParserElementHandler* handler, const CTemplateNode* node);
    virtual ~CParsedTemplateNodeInstance();
    CParsedTemplateNodeInstance(const CParsedTemplateNodeInstance&) = delete;
    CParsedTemplateNodeInstance& operator=(const CParsedTemplateNodeInstance&) = delete;

    // The first call starts the element (attributes expanded against the
    // parameters); every call replays children until one stops. True when the
    // element was ended, false when it stopped.
    virtual bool Replay(const Containers::IConstNamedAttributes& parameters);

protected:
    // Resumes a stopped child, then replays the remaining children; false
    // while a child is stopped.
    bool ReplayChildren(const Containers::IConstNamedAttributes& parameters);

    IParserElementHandler* m_handler;
    const CTemplateNode* m_node;

private:
    std::size_t m_position = 0;
    std::unique_ptr<CParsedTemplateNodeInstance> m_current;
    bool m_started = false;
};

} // namespace Orvex::AppEngine
