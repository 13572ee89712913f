#pragma once

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/Core/TCommand.h"
#include "Orvex/Graphics/GUI/OpenGL/I3DObject.h"

#include <vector>

namespace Orvex::GUI::OpenGL
{

// What every 3D object has: visibility, opacity, a position relative to its
// parent, a change event, and its owned children in drawing order. A child's
// change reaches this object's event only while this object is visible.
class C3DObjectBase : public virtual I3DObject
{
public:
    C3DObjectBase();
    // Deletes the children in list order.
    ~C3DObjectBase() override;
    C3DObjectBase(const C3DObjectBase&) = delete;
    C3DObjectBase& operator=(const C3DObjectBase&) = delete;

    void SetVisible(bool visible) override;
    bool IsVisible() const override { return m_visible; }
    void SetOpacity(float opacity) override;
    float GetOpacity() const override { return m_opacity; }
    void SetPosition(float x, float y, float z) override;
    void Draw() override;
    void AddChild(I3DObject* child, I3DObject* before) override;
    Core::IEventProvider& GetChangedEvent() override { return m_changed; }

    // Takes the child out of the drawing list without deleting it: the
    // caller owns it again. False when it is not a child of this object.
    bool ReleaseChild(I3DObject* child);

    std::size_t GetChildCount() const { return m_children.size(); }
    I3DObject* GetChild(std::size_t index) const { return m_children[index]; }

protected:
    // The object's own geometry in its local coordinates.
    virtual void DrawObject() = 0;
    // Tells the tree the object changed: notifies the change event when the
    // object is visible. Subclasses call it after changing a property.
    void Relay();
    // The command that runs Relay, for the events of what the object reads.
    Core::ICommand& RelayCommand() { return m_relay; }

private:
    Core::TCommand<C3DObjectBase> m_relay;
    float m_opacity = 1.0f;
    bool m_visible = true;
    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_z = 0.0f;
    Core::CEventProvider m_changed;
    std::vector<I3DObject*> m_children;
};

} // namespace Orvex::GUI::OpenGL
