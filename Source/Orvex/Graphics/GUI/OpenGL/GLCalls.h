#pragma once

#include <GL/gl.h>

namespace Orvex::GUI::OpenGL
{

// The fixed-function GL entry points the 3D views call, as one table, so
// tests can put a recording table in place of libGL's. Each member has the
// signature of the GL or GLU function of the same name without its prefix.
struct GLCalls
{
    void (*Begin)(GLenum mode);
    void (*End)();
    void (*Vertex3d)(GLdouble x, GLdouble y, GLdouble z);
    void (*Vertex3f)(GLfloat x, GLfloat y, GLfloat z);
    void (*Vertex2f)(GLfloat x, GLfloat y);
    void (*TexCoord2f)(GLfloat s, GLfloat t);
    void (*Color4d)(GLdouble r, GLdouble g, GLdouble b, GLdouble a);
    void (*Color4f)(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
    void (*PolygonMode)(GLenum face, GLenum mode);
    void (*MatrixMode)(GLenum mode);
    void (*LoadIdentity)();
    void (*PushMatrix)();
    void (*PopMatrix)();
    void (*Translatef)(GLfloat x, GLfloat y, GLfloat z);
    void (*Scalef)(GLfloat x, GLfloat y, GLfloat z);
    void (*MultMatrixf)(const GLfloat* matrix);
    void (*Viewport)(GLint x, GLint y, GLsizei width, GLsizei height);
    void (*Perspective)(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar);
    void (*Ortho)(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar);
    void (*Hint)(GLenum target, GLenum mode);
    void (*ClearDepth)(GLclampd depth);
    void (*Enable)(GLenum capability);
    void (*Disable)(GLenum capability);
    void (*DepthFunc)(GLenum function);
    void (*ClearColor)(GLclampf r, GLclampf g, GLclampf b, GLclampf a);
    void (*BlendFunc)(GLenum source, GLenum destination);
    void (*ShadeModel)(GLenum mode);
    void (*Clear)(GLbitfield mask);
    void (*GetIntegerv)(GLenum name, GLint* values);
    void (*GetDoublev)(GLenum name, GLdouble* values);
    const GLubyte* (*GetString)(GLenum name);
    void (*GenTextures)(GLsizei count, GLuint* textures);
    void (*DeleteTextures)(GLsizei count, const GLuint* textures);
    void (*BindTexture)(GLenum target, GLuint texture);
    void (*TexParameteri)(GLenum target, GLenum name, GLint value);
    void (*PixelStorei)(GLenum name, GLint value);
    void (*TexImage2D)(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                       GLint border, GLenum format, GLenum type, const void* pixels);
    void (*TexEnvi)(GLenum target, GLenum name, GLint value);
};

// libGL's and libGLU's own functions.
const GLCalls& SystemGLCalls();

// The table the calling thread's GL users call: the system's unless a
// ScopedGLCalls has put another one in place.
const GLCalls& CurrentGLCalls();

// Puts a table in place for the calling thread while it lives (nesting
// restores the previous one). The table must outlive the scope.
class ScopedGLCalls
{
public:
    explicit ScopedGLCalls(const GLCalls& calls);
    ~ScopedGLCalls();
    ScopedGLCalls(const ScopedGLCalls&) = delete;
    ScopedGLCalls& operator=(const ScopedGLCalls&) = delete;

private:
    const GLCalls* m_previous;
};

} // namespace Orvex::GUI::OpenGL
