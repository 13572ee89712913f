/*
 * Supplies the table of GL functions the widgets call through: the system's own, or one installed
 * for the calling thread. ScopedGLCalls installs a table and restores the previous one, so scopes
 * must end in reverse order.
 */
#include "Orvex/Graphics/GUI/OpenGL/GLCalls.h"

#include <GL/glu.h>

namespace Orvex::GUI::OpenGL
{

namespace
{

thread_local const GLCalls* t_current = nullptr;

} // namespace

const GLCalls& SystemGLCalls()
{
    // Filled by position: swapping two entries of the same type, such as glPushMatrix and
    // glPopMatrix, would still compile.
    static const GLCalls calls = {
        &glBegin,       &glEnd,         &glVertex3d,       &glVertex3f,     &glVertex2f,      &glTexCoord2f,
        &glColor4d,     &glColor4f,     &glPolygonMode,    &glMatrixMode,   &glLoadIdentity,  &glPushMatrix,
        &glPopMatrix,   &glTranslatef,  &glScalef,         &glMultMatrixf,  &glViewport,      &gluPerspective,
        &glOrtho,       &glHint,        &glClearDepth,     &glEnable,       &glDisable,       &glDepthFunc,
        &glClearColor,  &glBlendFunc,   &glShadeModel,     &glClear,        &glGetIntegerv,   &glGetDoublev,
        &glGetString,   &glGenTextures, &glDeleteTextures, &glBindTexture,  &glTexParameteri, &glPixelStorei,
        &glTexImage2D,  &glTexEnvi,
    };
    return calls;
}

const GLCalls& CurrentGLCalls()
{
    return t_current != nullptr ? *t_current : SystemGLCalls();
}

ScopedGLCalls::ScopedGLCalls(const GLCalls& calls) : m_previous(t_current)
{
    // Only the address is kept, so the table must outlive the scope.
    t_current = &calls;
}

ScopedGLCalls::~ScopedGLCalls()
{
    t_current = m_previous;
}

} // namespace Orvex::GUI::OpenGL
