#pragma once

namespace Orvex::Core
{
class IEventProvider;
}

namespace Orvex::GUI::OpenGL
{

// An object of a 3D view's tree: drawn with the view's context current, in
// coordinates relative to its parent, after its parent. GUI thread.
class I3DObject
{
public:
    virtual void SetVisible(bool visible) = 0;
    virtual bool IsVisible() const = 0;
    // Clamped to [0, 1]; each object applies its own as the alpha of its
    // colours (children do not inherit it).
    virtual void SetOpacity(float opacity) = 0;
    virtual float GetOpacity() const = 0;
    virtual void SetPosition(float x, float y, float z) = 0;
    // Draws the object and its visible children.
    virtual void Draw() = 0;
    // Takes ownership of the child and places it before `before`, or last
    // when `before` is null or not a child.
    virtual void AddChild(I3DObject* child, I3DObject* before) = 0;
    // Fires when the object or a visible descendant changed.
    virtual Core::IEventProvider& GetChangedEvent() = 0;
    virtual ~I3DObject() = default;
};

} // namespace Orvex::GUI::OpenGL
