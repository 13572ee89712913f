#pragma once

#include "Orvex/Containers/IIterator.h"
#include "Orvex/Core/TIConstValue.h"
#include "Orvex/GUI/IWidgetBase.h"

#include <cstddef>
#include <memory>

namespace Orvex::Graphics
{
class I2DGraphics;
}

namespace Orvex::GUI
{
class IInputManager;
class IKeyboardTarget;
class IMouseTarget;
class IWidget;

// A windowless widget: it draws into the surface of the native widget that
// hosts its tree and gets the input that the host routes to it. Widgets form
// a tree whose child order is the paint order (the first child at the
// bottom) and the reverse of the hit order; the root is attached to a host
// with the host's input manager. A light widget's size is the size of its
// graphics. Positions count in the parent's coordinates. GUI thread only.
class ILightWidget : public virtual IWidgetBase
{
public:
    // A walk over the children in either direction.
    class IChildIterator : public Containers::IIterator<ILightWidget>
    {
    public:
        // Jumps to the last child (IsDone when there is none).
        virtual void Last() = 0;
        // Steps towards the first child; past it IsDone is true.
        virtual void Previous() = 0;
    };

    // The parent's when there is a parent, else the one given by SetHost;
    // null when detached.
    virtual IInputManager* GetInputManager() = 0;
    // Moves the widget under another parent (null detaches it), drawn just
    // above `above` when that is a sibling there, else on top.
    virtual void SetParent(ILightWidget* parent, bool owned, ILightWidget* above) = 0;
    // Makes the widget the root of the host's tree, leaving any parent.
    virtual void SetHost(IWidget* host, IInputManager* inputManager) = 0;
    // (0, 0) when the widget reaches no host.
    virtual Core::C2DPoint GetScreenPosition() = 0;
    virtual Core::IEventProvider& GetTreeVisibilityChangedEvent() = 0;
    // Raised on the widget, then on every descendant.
    virtual void NotifyTreeVisibilityChanged() = 0;
    virtual void NotifyAbsolutePositionChanged() = 0;
    virtual ILightWidget* GetParentLightWidget() = 0;
    // A child already in the list keeps its place; only its owned flag
    // changes.
    virtual void AddChild(ILightWidget* child, bool owned, ILightWidget* above) = 0;
    // Whether the list owned the child; the caller now does.
    virtual bool RemoveChild(ILightWidget* child) = 0;
    // Owned children are deleted, the others detached.
    virtual void RemoveAllChildren() = 0;
    // The caller deletes the iterator; the list must not change during the
    // walk.
    virtual IChildIterator* CreateChildIterator() = 0;
    // The children by index, bottom first (null past the end), for walks
    // that run on every pointer move and must not allocate. The defaults go
    // through an iterator; widgets that keep a list answer from it directly.
    virtual std::size_t GetChildCount()
    {
        std::unique_ptr<IChildIterator> children(CreateChildIterator());
        std::size_t count = 0;
        for (children->First(); !children->IsDone(); children->Next())
            ++count;
        return count;
    }
    virtual ILightWidget* GetChildAt(std::size_t index)
    {
        std::unique_ptr<IChildIterator> children(CreateChildIterator());
        for (children->First(); !children->IsDone(); children->Next())
        {
            if (index-- == 0)
                return children->GetValue();
        }
        return nullptr;
    }
    virtual const Graphics::I2DGraphics& GetGraphics() const = 0;
    virtual Graphics::I2DGraphics& GetGraphics() = 0;
    // The widget with its descendants: what the host paints.
    virtual const Graphics::I2DGraphics& GetRecursiveGraphics() const = 0;
    virtual Graphics::I2DGraphics& GetRecursiveGraphics() = 0;
    // The widget's own targets, which the host calls with events in the
    // widget's coordinates.
    virtual IKeyboardTarget& GetKeyboardTarget() = 0;
    virtual IMouseTarget& GetMouseTarget() = 0;
    // The first registered source (target) that takes the point, null when
    // the widget is not hit there.
    virtual IDragDropSource* QueryDragSource(const Core::C2DPoint& point) = 0;
    virtual IDragDropTarget* QueryDropTarget(const Core::C2DPoint& point) = 0;
    virtual const Core::TIConstValue<EWidgetState>& GetStateValue() const = 0;
    // A buffered widget keeps its drawing in a bitmap until it is
    // invalidated.
    virtual void SetBuffered(bool buffered) = 0;
    virtual bool IsBuffered() const = 0;
    // A compositing operator as IDrawSettings::SetBlendMode takes it.
    virtual void SetBlendMode(int mode) = 0;
    virtual int GetBlendMode() const = 0;
};

} // namespace Orvex::GUI
