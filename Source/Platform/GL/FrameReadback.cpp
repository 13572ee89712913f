/*
 * Copies the current context's colour buffer into memory, resolving a multisampled drawable on the
 * way. ReadFramePixels reads directly when there are no sample buffers or a framebuffer-object
 * call is missing. Otherwise it blits into a temporary single-sample framebuffer, reads from that,
 * and puts back the framebuffer and renderbuffer bindings it changed.
 */
#include "Platform/GL/FrameReadback.h"

#include <EGL/egl.h>
#include <GL/gl.h>
#include <GL/glext.h>

namespace Platform::GL
{

namespace
{

// The framebuffer-object calls (GL 3.0, ARB_framebuffer_object), which
// libGL does not export; null where the driver lacks them.
struct SFramebufferCalls
{
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers;
    PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer;
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus;
    PFNGLBLITFRAMEBUFFERPROC blitFramebuffer;

    // One missing entry point is enough to fall back to the plain read, so the resolve path does
    // not call a null pointer.
    bool Complete() const
    {
        return genFramebuffers && deleteFramebuffers && bindFramebuffer && genRenderbuffers && deleteRenderbuffers &&
               bindRenderbuffer && renderbufferStorage && framebufferRenderbuffer && checkFramebufferStatus &&
               blitFramebuffer;
    }
};

template <typename T>
T Resolve(const char* name)
{
    return reinterpret_cast<T>(eglGetProcAddress(name));
}

const SFramebufferCalls& FramebufferCalls()
{
    // Entry points are the same for every context of the process.
    static const SFramebufferCalls calls{
        Resolve<PFNGLGENFRAMEBUFFERSPROC>("glGenFramebuffers"),
        Resolve<PFNGLDELETEFRAMEBUFFERSPROC>("glDeleteFramebuffers"),
        Resolve<PFNGLBINDFRAMEBUFFERPROC>("glBindFramebuffer"),
        Resolve<PFNGLGENRENDERBUFFERSPROC>("glGenRenderbuffers"),
        Resolve<PFNGLDELETERENDERBUFFERSPROC>("glDeleteRenderbuffers"),
        Resolve<PFNGLBINDRENDERBUFFERPROC>("glBindRenderbuffer"),
        Resolve<PFNGLRENDERBUFFERSTORAGEPROC>("glRenderbufferStorage"),
        Resolve<PFNGLFRAMEBUFFERRENDERBUFFERPROC>("glFramebufferRenderbuffer"),
        Resolve<PFNGLCHECKFRAMEBUFFERSTATUSPROC>("glCheckFramebufferStatus"),
        Resolve<PFNGLBLITFRAMEBUFFERPROC>("glBlitFramebuffer"),
    };
    return calls;
}

void ReadPlain(int width, int height, std::uint32_t* pixels)
{
    // Four-byte pixels make rows that are already multiples of 4, so no padding is added: a width
    // of 3 gives 12 bytes, exactly three words.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
}

} // namespace

void ReadFramePixels(int width, int height, std::uint32_t* pixels)
{
    GLint sampleBuffers = 0;
    glGetIntegerv(GL_SAMPLE_BUFFERS, &sampleBuffers);
    const SFramebufferCalls& gl = FramebufferCalls();
    if (sampleBuffers == 0 || !gl.Complete())
    {
        ReadPlain(width, height, pixels);
        return;
    }
    // The caller may have its own objects bound, so the three bindings changed below are
    // remembered.
    GLint readBinding = 0;
    GLint drawBinding = 0;
    GLint renderbufferBinding = 0;
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readBinding);
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawBinding);
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &renderbufferBinding);
    GLuint resolved = 0;
    GLuint colour = 0;
    gl.genFramebuffers(1, &resolved);
    gl.genRenderbuffers(1, &colour);
    gl.bindRenderbuffer(GL_RENDERBUFFER, colour);
    gl.renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    // Binds the draw side alone; the read side still points at the caller's framebuffer until the
    // blit.
    gl.bindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved);
    gl.framebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    if (gl.checkFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
    {
        // Framebuffer 0 is the context's own drawable. Blitting from a multisampled to a
        // single-sampled framebuffer resolves the samples, and GL requires equal rectangle sizes
        // for that.
        gl.bindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        gl.blitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        // The read below must come from the resolved copy. If the framebuffer was incomplete, this
        // block is skipped and the read uses the caller's read binding.
        gl.bindFramebuffer(GL_READ_FRAMEBUFFER, resolved);
    }
    ReadPlain(width, height, pixels);
    // Restored before the deletes, because deleting a bound object would set its binding to 0.
    gl.bindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(readBinding));
    gl.bindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(drawBinding));
    gl.bindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(renderbufferBinding));
    gl.deleteFramebuffers(1, &resolved);
    gl.deleteRenderbuffers(1, &colour);
}

} // namespace Platform::GL
