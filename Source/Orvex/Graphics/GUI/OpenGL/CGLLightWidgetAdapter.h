#pragma once

#include "Orvex/Core/TCommand.h"
#include "Orvex/Core/TOwnership.h"
#include "Orvex/GUI/CLightWidgetAdapter.h"
#include "Orvex/GUI/CWidgetEventsTarget.h"
#include "Orvex/Graphics/GUI/OpenGL/COpenGLWidgetBase.h"

#include <GL/gl.h>

typedef struct _cairo_surface cairo_surface_t;

namespace Orvex::GUI::OpenGL
{

// Hosts a tree of light widgets in a GL window: the root draws into a cairo
// image of the root's size (kept until that size changes), which goes up as
// one texture and is drawn as one quad over the view, blended as the
// premultiplied pixels it holds. Input, focus, cursors, size and enabled
// state work as in the light-widget adapter, through the same companions.
// GUI thread only.
class CGLLightWidgetAdapter : public COpenGLWidgetBase, public CWidgetEventsTarget
{
public:
    // Attaches the root (null: an empty one of its own) and takes its size
    // and enabled state. An owned root is deleted with the adapter.
    CGLLightWidgetAdapter(ILightWidget* root, bool owned);
    ~CGLLightWidgetAdapter() override;

    ILightWidget* GetRootLightWidget() const { return m_root.Get(); }
    // Whether the texture exists (it lives with the GL context).
    bool HasTexture() const { return m_texture != 0; }

    // CWidget
    IWidgetEventsTarget& GetEventsTarget() override { return *this; }
    IMouseTarget& GetMouseTarget() override { return m_mouseTarget; }
    IKeyboardTarget& GetKeyboardTarget() override { return m_keyboardTarget; }
    // Only where a light widget takes the mouse.
    bool HitTestNative(const Core::C2DPoint& point) override;
    void OnCaptureLost() override { m_inputManager.SetMouseCapture(nullptr); }

    // IWidgetBase
    bool IsMouseSensitive() const override;
    void SetMouseSensitive(bool sensitive) override;
    void SetCursor(const ICursor* cursor) override;
    // The cursor of the light widget under the mouse, none without one.
    const ICursor* GetCursor() const override;

    // IWidgetEventsTarget
    void OnDestroy(const IEvent& event) override;
    void OnSize(const ISizeEvent& event) override;
    void OnEnable(const IEnableEvent& event) override;

protected:
    void InitializeGL() override;
    void ReleaseGL() override;
    // The view covers the window.
    void ResizeGL() override;
    void PaintGL() override {}
    void PaintOverlay(const Core::C2DRectangle& client) override;

private:
    void OnRootSizeChanged();
    void OnRootEnabledChanged();
    // The root drawn into the kept image; false when it has no area.
    bool DrawRootImage(int width, int height);
    void FreeImage();

    Core::TOwnership<ILightWidget> m_root;
    CLightWidgetAdapter::CInputManager m_inputManager;
    CLightWidgetAdapter::CMouseTarget m_mouseTarget;
    CLightWidgetAdapter::CKeyboardTarget m_keyboardTarget;
    Core::TCommand<CGLLightWidgetAdapter> m_sizeCommand;
    Core::TCommand<CGLLightWidgetAdapter> m_enableCommand;
    GLuint m_texture = 0;
    cairo_surface_t* m_image = nullptr;
};

} // namespace Orvex::GUI::OpenGL
