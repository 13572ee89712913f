#pragma once

namespace Orvex::Containers
{
class IConstNamedAttributes;
}

namespace Orvex::AppEngine
{

// Receives markup elements one by one: the start of each element with its
// attributes, then, after its children, its end. The VELUM parser is one; its
// reader, template replays, REPEAT and definitions all enter through it.
// Called on the thread that parses.
class IParserElementHandler
{
public:
    // False when the element failed; reading goes on either way.
    virtual bool StartElement(const char* name, const Containers::IConstNamedAttributes& attributes) = 0;
    virtual bool EndElement(const char* name) = 0;
    virtual ~IParserElementHandler() = default;
};

} // namespace Orvex::AppEngine
