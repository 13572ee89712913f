#pragma once

#include "Orvex/Core/TCommand.h"
#include "Orvex/Graphics/GUI/OpenGL/COpenGLWidget.h"

namespace Orvex::GUI::OpenGL
{

class I3DObject;

// The 3D view of a tree of 3D objects: owns the root, draws it while it is
// visible, and repaints whenever anything visible in the tree changes.
class CGUI3DObjectViewer : public COpenGLWidget
{
public:
    // Takes the root (not null).
    explicit CGUI3DObjectViewer(I3DObject* root);
    // Deletes the root, and with it every object of the tree once.
    ~CGUI3DObjectViewer() override;

    I3DObject& GetRoot() const { return *m_root; }

protected:
    void DrawScene() override;

private:
    void Repaint();

    I3DObject* m_root;
    Core::TCommand<CGUI3DObjectViewer> m_repaint;
};

} // namespace Orvex::GUI::OpenGL
