#pragma once

namespace Orvex::Containers
{
class IConstNamedAttributes;
}

namespace Orvex::AppEngine
{

class ICustomWidget;

// Makes the application widgets of one element tag. GUI thread only.
class ICustomWidgetFactory
{
public:
    // A new factory of the same kind, owned by the caller; the skin builder
    // never asks for one.
    virtual ICustomWidgetFactory* Clone() const = 0;
    // A new widget owned by the caller, from the element's attributes, or
    // null when the element cannot be built (the skin reports it).
    virtual ICustomWidget* CreateWidget(const Containers::IConstNamedAttributes& attributes) const = 0;
    virtual ~ICustomWidgetFactory() = default;
};

} // namespace Orvex::AppEngine
