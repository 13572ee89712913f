// A GL call table that writes down what the 3D views call instead of
// drawing: one entry per call, its name and its numeric arguments.
#pragma once

#include "Orvex/Graphics/GUI/OpenGL/GLCalls.h"

#include <algorithm>
#include <string>
#include <vector>

namespace OrvexTest
{

struct GLCall
{
    // The name is the GL function's without its gl prefix, such as "Translatef".
    std::string name;
    // Integers, enums and floats are all widened to double, so a test can compare a call's
    // arguments with one vector type.
    std::vector<double> args;
};

struct GLCallLog
{
    std::vector<GLCall> calls;
    // GetString answers with pointers into these three strings, so the log must stay alive and the
    // strings unchanged while such a pointer is in use.
    std::string vendor = "Recorded vendor";
    std::string renderer = "Recorded renderer";
    std::string version = "1.1 recorded";

    std::size_t Count(const std::string& name) const
    {
        return static_cast<std::size_t>(
            std::count_if(calls.begin(), calls.end(), [&](const GLCall& c) { return c.name == name; }));
    }
    std::vector<GLCall> Only(const std::string& name) const
    {
        // The matches are copied, so the result stays valid after calls is cleared or grows.
        std::vector<GLCall> found;
        for (const GLCall& c : calls)
            if (c.name == name)
                found.push_back(c);
        return found;
    }
    // The names in order, without the vertex and colour calls.
    std::vector<std::string> StateCalls() const
    {
        std::vector<std::string> names;
        // rfind with position 0 can match just at the start, which makes it a prefix test:
        // "Vertex3d" and "Color4f" are dropped, "TexCoord2f" stays.
        for (const GLCall& c : calls)
            if (c.name.rfind("Vertex", 0) != 0 && c.name.rfind("Color", 0) != 0)
                names.push_back(c.name);
        return names;
    }
};

// Returns the pointer by reference so that ScopedGLRecording can exchange it. Being a static of an
// inline function, it is one variable for the whole program, whichever source files include the
// header.
inline GLCallLog*& CurrentGLCallLog()
{
    static GLCallLog* log = nullptr;
    return log;
}

inline void NoteGL(const char* name, std::vector<double> args = {})
{
    // Without a current log the call is dropped, so the table's functions may also run outside a
    // recording.
    if (CurrentGLCallLog() != nullptr)
        CurrentGLCallLog()->calls.push_back(GLCall{name, std::move(args)});
}

inline const Orvex::GUI::OpenGL::GLCalls& RecordingGLCallTable()
{
    using D = double;
    // The initialisers fill GLCalls by position, so an entry has to stay at the place of its
    // member. The lambdas capture nothing and find the log through NoteGL. GetIntegerv and
    // GetDoublev note the query but leave the caller's buffer as it was, so a caller must set it
    // beforehand.
    static const Orvex::GUI::OpenGL::GLCalls table = {
        [](GLenum m) { NoteGL("Begin", {D(m)}); },
        [] { NoteGL("End"); },
        [](GLdouble x, GLdouble y, GLdouble z) { NoteGL("Vertex3d", {x, y, z}); },
        [](GLfloat x, GLfloat y, GLfloat z) { NoteGL("Vertex3f", {x, y, z}); },
        [](GLfloat x, GLfloat y) { NoteGL("Vertex2f", {x, y}); },
        [](GLfloat s, GLfloat t) { NoteGL("TexCoord2f", {s, t}); },
        [](GLdouble r, GLdouble g, GLdouble b, GLdouble a) { NoteGL("Color4d", {r, g, b, a}); },
        [](GLfloat r, GLfloat g, GLfloat b, GLfloat a) { NoteGL("Color4f", {r, g, b, a}); },
        [](GLenum f, GLenum m) { NoteGL("PolygonMode", {D(f), D(m)}); },
        [](GLenum m) { NoteGL("MatrixMode", {D(m)}); },
        [] { NoteGL("LoadIdentity"); },
        [] { NoteGL("PushMatrix"); },
        [] { NoteGL("PopMatrix"); },
        [](GLfloat x, GLfloat y, GLfloat z) { NoteGL("Translatef", {x, y, z}); },
        [](GLfloat x, GLfloat y, GLfloat z) { NoteGL("Scalef", {x, y, z}); },
        [](const GLfloat* m) { NoteGL("MultMatrixf", std::vector<double>(m, m + 16)); },
        [](GLint x, GLint y, GLsizei w, GLsizei h) { NoteGL("Viewport", {D(x), D(y), D(w), D(h)}); },
        [](GLdouble f, GLdouble a, GLdouble n, GLdouble z) { NoteGL("Perspective", {f, a, n, z}); },
        [](GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f) {
            NoteGL("Ortho", {l, r, b, t, n, f});
        },
        [](GLenum t, GLenum m) { NoteGL("Hint", {D(t), D(m)}); },
        [](GLclampd d) { NoteGL("ClearDepth", {d}); },
        [](GLenum c) { NoteGL("Enable", {D(c)}); },
        [](GLenum c) { NoteGL("Disable", {D(c)}); },
        [](GLenum f) { NoteGL("DepthFunc", {D(f)}); },
        [](GLclampf r, GLclampf g, GLclampf b, GLclampf a) { NoteGL("ClearColor", {r, g, b, a}); },
        [](GLenum s, GLenum d) { NoteGL("BlendFunc", {D(s), D(d)}); },
        [](GLenum m) { NoteGL("ShadeModel", {D(m)}); },
        [](GLbitfield m) { NoteGL("Clear", {D(m)}); },
        [](GLenum n, GLint*) { NoteGL("GetIntegerv", {D(n)}); },
        [](GLenum n, GLdouble*) { NoteGL("GetDoublev", {D(n)}); },
        [](GLenum n) -> const GLubyte* {
            NoteGL("GetString", {D(n)});
            GLCallLog* log = CurrentGLCallLog();
            if (log == nullptr)
                return nullptr;
            // A name other than GL_VENDOR and GL_RENDERER gets the version string, whatever was
            // asked for.
            const std::string& text = n == GL_VENDOR ? log->vendor : n == GL_RENDERER ? log->renderer : log->version;
            return reinterpret_cast<const GLubyte*>(text.c_str());
        },
        [](GLsizei n, GLuint* t) {
            NoteGL("GenTextures", {D(n)});
            // Each texture gets the name 7, so the log cannot tell two textures apart by name.
            std::fill(t, t + n, 7u);
        },
        [](GLsizei n, const GLuint*) { NoteGL("DeleteTextures", {D(n)}); },
        [](GLenum t, GLuint x) { NoteGL("BindTexture", {D(t), D(x)}); },
        [](GLenum t, GLenum n, GLint v) { NoteGL("TexParameteri", {D(t), D(n), D(v)}); },
        [](GLenum n, GLint v) { NoteGL("PixelStorei", {D(n), D(v)}); },
        [](GLenum, GLint, GLint, GLsizei w, GLsizei h, GLint, GLenum, GLenum, const void*) {
            // Just width and height are kept; the pixel pointer is not read.
            NoteGL("TexImage2D", {D(w), D(h)});
        },
        [](GLenum t, GLenum n, GLint v) { NoteGL("TexEnvi", {D(t), D(n), D(v)}); },
    };
    return table;
}

// Records the calling thread's GL calls into `log` while it lives.
class ScopedGLRecording
{
public:
    // The previous log is saved in the initialiser list, before the body replaces it, so
    // recordings can be nested: when an inner one ends, the outer log takes over again. The log
    // passed in must outlive this object.
    explicit ScopedGLRecording(GLCallLog& log) : m_scope(RecordingGLCallTable()), m_previous(CurrentGLCallLog())
    {
        CurrentGLCallLog() = &log;
    }
    // The body runs before m_scope is destroyed, so the log is put back while the recording scope
    // still exists.
    ~ScopedGLRecording() { CurrentGLCallLog() = m_previous; }
    // A copy would put the previous log back a second time, possibly in the middle of another
    // recording.
    ScopedGLRecording(const ScopedGLRecording&) = delete;
    ScopedGLRecording& operator=(const ScopedGLRecording&) = delete;

private:
    Orvex::GUI::OpenGL::ScopedGLCalls m_scope;
    GLCallLog* m_previous;
};

} // namespace OrvexTest
