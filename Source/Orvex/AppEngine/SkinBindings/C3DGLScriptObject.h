#pragma once

#include "Orvex/Core/IDisconnect.h"
#include "Orvex/Graphics/GUI/OpenGL/C3DObjectBase.h"

namespace Orvex::Core
{
class ICommand;
} // namespace Orvex::Core

namespace Orvex::AppEngine
{

// A GL_OBJECT_3D: a 3D object whose geometry is what its render script
// draws with the scripts' OpenGL calls while the 3D view renders, in the
// object's place. GUI thread (the view's GL context is current).
class C3DGLScriptObject final : public GUI::OpenGL::C3DObjectBase, public Core::IDisconnect
{
public:
    // The render command belongs to the model's script engine and must
    // outlive the object or be disconnected first; null draws nothing.
    explicit C3DGLScriptObject(Core::ICommand* render) : m_render(render) {}

    // Forgets the render command: later renders draw nothing of this object.
    void Disconnect() override { m_render = nullptr; }
    // The view renders again when the object is visible ("<id>.Invalidate").
    void Invalidate() { Relay(); }

protected:
    void DrawObject() override;

private:
    Core::ICommand* m_render;
};

} // namespace Orvex::AppEngine
