/*
 * Keeps a tree of drawable objects, with drawing running down it and change notices running up. A
 * parent connects its relay command to each child's change event, so a child's notice runs the
 * parent's Relay, which passes it on only while that parent is visible. Drawing moves to the
 * object's position, draws its own geometry and then its visible children in list order, so their
 * positions add to the parent's.
 */
#include "Orvex/Graphics/GUI/OpenGL/C3DObjectBase.h"

#include "Orvex/Graphics/GUI/OpenGL/GLCalls.h"

#include <algorithm>
#include <cmath>

namespace Orvex::GUI::OpenGL
{

C3DObjectBase::C3DObjectBase() : m_relay(this, &C3DObjectBase::Relay) {}

C3DObjectBase::~C3DObjectBase()
{
    for (I3DObject* child : m_children)
    {
        // Disconnected first, so that a child being deleted cannot run Relay on this object during
        // its own destruction.
        child->GetChangedEvent().DisconnectAll(&m_relay);
        delete child;
    }
    m_children.clear();
}

void C3DObjectBase::Relay()
{
    if (m_visible)
        m_changed.Notify();
}

void C3DObjectBase::SetVisible(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    // Notified directly because, on hiding, m_visible is already false and Relay would drop the
    // very notice that makes the object disappear.
    m_changed.Notify();
}

void C3DObjectBase::SetOpacity(float opacity)
{
    // A NaN keeps the stored value.
    if (std::isnan(opacity))
        return;
    opacity = std::clamp(opacity, 0.0f, 1.0f);
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    Relay();
}

void C3DObjectBase::SetPosition(float x, float y, float z)
{
    m_x = x;
    m_y = y;
    m_z = z;
    // A hidden object's position shows nowhere; the change shows when it
    // becomes visible, which notifies anyway.
    Relay();
}

void C3DObjectBase::Draw()
{
    const GLCalls& gl = CurrentGLCalls();
    gl.PushMatrix();
    gl.Translatef(m_x, m_y, m_z);
    DrawObject();
    for (I3DObject* child : m_children)
        if (child->IsVisible())
            child->Draw();
    gl.PopMatrix();
}

void C3DObjectBase::AddChild(I3DObject* child, I3DObject* before)
{
    if (child == nullptr)
        return;
    // A `before` that is not a child gives the end of the list, so the new child is appended, as
    // for null.
    auto place = std::find(m_children.begin(), m_children.end(), before);
    if (before == nullptr)
        place = m_children.end();
    child->GetChangedEvent().Connect(m_relay);
    m_children.insert(place, child);
    m_changed.Notify();
}

bool C3DObjectBase::ReleaseChild(I3DObject* child)
{
    const auto found = std::find(m_children.begin(), m_children.end(), child);
    if (found == m_children.end())
        return false;
    m_children.erase(found);
    child->GetChangedEvent().DisconnectAll(&m_relay);
    m_changed.Notify();
    return true;
}

} // namespace Orvex::GUI::OpenGL
