#pragma once

namespace Orvex::Containers
{
class IConstNamedAttributes;
}

namespace Orvex::Core
{
class IMessageLog;
}

namespace Orvex::AppEngine
{

class ICustomAction;

// Creates the custom actions of one type from the attributes of an ACTION
// element.
class ICustomActionFactory
{
public:
    // A new factory of the same kind; the caller owns it.
    virtual ICustomActionFactory* Clone() const = 0;
    // Returns the previous context log.
    virtual Core::IMessageLog* SetContext(Core::IMessageLog* log) = 0;
    // A new action owned by the caller, or null after reporting the reason to
    // the context log.
    virtual ICustomAction* CreateAction(const Containers::IConstNamedAttributes& attributes) = 0;
    virtual ~ICustomActionFactory() = default;
};

} // namespace Orvex::AppEngine
