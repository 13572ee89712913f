#pragma once

#include "Orvex/GUI/CWidget.h"
#include "Platform/GL/GLPixelFormat.h"

#include <memory>
#include <string>

namespace Platform::GL
{
class IGLContext;
class IWindowGL;
} // namespace Platform::GL

namespace Orvex::GUI::OpenGL
{

// A native child widget whose window carries a GL context. The base makes
// the context with the window (double-buffered RGBA, colour 32, depth 32,
// or the driver's closest), moves to a multisampled format when asked and
// offered (which means a new window: 4 samples, else 2), records the
// driver's vendor, renderer and version, and turns the window's life into
// five hooks, each run with the context current (which it never stays
// between messages), swapping after every paint. A hook may close the
// window (or the top-level around it): the base then swaps nothing and
// leaves the gone context alone. GUI thread only.
class COpenGLWidgetBase : public CWidget
{
public:
    explicit COpenGLWidgetBase(bool multisampleWanted);
    ~COpenGLWidgetBase() override;

    // The GL of the windows: the installed window back end's unless one is
    // given here (before creation; not owned).
    void SetWindowGL(Platform::GL::IWindowGL* windowGL);

    // Makes the window under the parent with its context and runs
    // InitializeGL once for the window that survives the multisample
    // upgrade. False, with no window, when no window (or, in the upgrade,
    // no second window with a context) could be made.
    bool CreateAsChild(IWidget& parent);
    bool Create(IWidget& parent) override { return CreateAsChild(parent); }

    // The context, null without one.
    Platform::GL::IGLContext* GetGLContext() const { return m_context.get(); }
    // Makes the context current for GL work outside the message handling;
    // one EndGL follows every BeginGL within the same call. False when there
    // is no context or the driver refuses.
    bool BeginGL();
    void EndGL();

    // The driver's texts as the first context read them; empty before.
    const char* GetVendor() const { return m_vendor.c_str(); }
    const char* GetRenderer() const { return m_renderer.c_str(); }
    const char* GetVersion() const { return m_version.c_str(); }
    // The format the context was made in.
    const Platform::GL::GLPixelFormat& GetPixelFormat() const { return m_format; }

protected:
    // Once after creation.
    virtual void InitializeGL() {}
    // When the window goes, before the context is deleted (during the
    // multisample upgrade with no context current).
    virtual void ReleaseGL() {}
    // On every size change, and once the context exists.
    virtual void ResizeGL() = 0;
    virtual void PaintGL() = 0;
    // Right after PaintGL; the rectangle is the client area.
    virtual void PaintOverlay(const Core::C2DRectangle& client) { (void)client; }

    void OnNativeEvent(INativeEvent& event) override;

private:
    class CHookWatch;

    Platform::GL::IWindowGL* WindowGL() const;
    // Makes the window in the current format and its context. False, with
    // no window, when the window was not made.
    bool CreateWindowAndContext(IWidget& parent);
    bool MakeCurrent();
    void ReleaseCurrent();
    void TryMultisampleUpgrade(IWidget& parent, bool& created);
    void HandlePaint(INativeEvent& event);
    void HandleDestroy(INativeEvent& event);

    // Cleared by the destructor; hooks hold a copy to see whether they
    // deleted the widget.
    std::shared_ptr<bool> m_alive;
    std::unique_ptr<Platform::GL::IGLContext> m_context;
    Platform::GL::GLPixelFormat m_format;
    bool m_formatChosen = false;
    std::string m_vendor;
    std::string m_version;
    std::string m_renderer;
    bool m_multisampleWanted;
    Platform::GL::IWindowGL* m_windowGL = nullptr;
};

} // namespace Orvex::GUI::OpenGL
