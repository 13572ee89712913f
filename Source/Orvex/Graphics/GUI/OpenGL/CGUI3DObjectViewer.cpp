/*
 * Joins a tree of 3D objects to the view: the root's changed event runs a command that invalidates
 * the window, and the next paint draws the root.
 */
#include "Orvex/Graphics/GUI/OpenGL/CGUI3DObjectViewer.h"

#include "Orvex/Core/IEventProvider.h"
#include "Orvex/Graphics/GUI/OpenGL/I3DObject.h"

namespace Orvex::GUI::OpenGL
{

CGUI3DObjectViewer::CGUI3DObjectViewer(I3DObject* root) : m_root(root), m_repaint(this, &CGUI3DObjectViewer::Repaint)
{
    m_root->GetChangedEvent().Connect(m_repaint);
}

CGUI3DObjectViewer::~CGUI3DObjectViewer()
{
    // The event belongs to the root, so the command has to leave it before the delete.
    m_root->GetChangedEvent().DisconnectAll(&m_repaint);
    delete m_root;
    m_root = nullptr;
}

void CGUI3DObjectViewer::Repaint()
{
    InvalidateAll();
}

void CGUI3DObjectViewer::DrawScene()
{
    if (m_root != nullptr && m_root->IsVisible())
        m_root->Draw();
}

} // namespace Orvex::GUI::OpenGL
