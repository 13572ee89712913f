#pragma once

namespace Orvex::GUI
{

class ICreatableWidget;
class IObject;
class IWidget;

// An object whose native window is made as a child of the object it is added
// to: a widget inside the parent widget, a window owned by the parent's
// top-level window. Each answers whether the window was made. GUI thread
// only.
class IChildCreate
{
public:
    virtual ~IChildCreate() = default;
    virtual bool AddChildCreatable(ICreatableWidget& parent) = 0;
    virtual bool AddChildWidget(IWidget& parent) = 0;
    virtual bool AddChildObject(IObject& parent) = 0;
};

} // namespace Orvex::GUI
