#pragma once

namespace Orvex::Containers
{
class IConstNamedAttributes;
}

namespace Orvex::AppEngine
{

class IParsedTemplateInstance;
class IParserElementHandler;

// Recorded markup that can be replayed any number of times.
class IParsedTemplate
{
public:
    // A new instance (the caller deletes it) whose parameters are the
    // template's defaults overridden by the given attributes; nothing is
    // replayed until Run. The handler is not owned.
    virtual IParsedTemplateInstance* Instantiate(const Containers::IConstNamedAttributes& attributes,
                                                 IParserElementHandler* handler) = 0;
    // Instances alive now.
    virtual int GetInstanceCount() const = 0;
    virtual ~IParsedTemplate() = default;
};

} // namespace Orvex::AppEngine
