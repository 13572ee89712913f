#pragma once

#include "Orvex/Core/CEventProvider.h"
#include "Orvex/DataModel/Core/CCapture.h"
#include "Orvex/GUI/CMouseTarget.h"
#include "Orvex/Graphics/GUI/OpenGL/COpenGLWidgetBase.h"

namespace Orvex::GUI::OpenGL
{

// The 3D view: a perspective camera at the origin looking down -z at a
// scene moved by a position, turned by three angles and scaled per axis.
// The user turns it like a trackball (left drag), pans it (Control or both
// buttons), moves it nearer or farther (wheel, Shift for fine steps) and
// resets it (right button); each position and angle has a change event and
// a capture marks the user's gestures. Angles are degrees at the setters
// and getters, radians inside. GUI thread only.
class COpenGLWidget : public COpenGLWidgetBase
{
public:
    class CMouseTarget final : public GUI::CMouseTarget
    {
    public:
        CMouseTarget(COpenGLWidget& widget, IMouseTarget& native);

        void OnLeftButtonDown(const IMouseEvent& event) override;
        void OnLeftButtonUp(const IMouseEvent& event) override;
        void OnLeftDoubleClick(const IMouseEvent&) override {}
        void OnRightButtonDown(const IMouseEvent& event) override;
        void OnRightClick(const IMouseEvent&) override {}
        void OnRightDoubleClick(const IMouseEvent&) override {}
        void OnMouseEnter(const IMouseEvent&) override {}
        void OnMouseMove(const IMouseEvent&) override {}
        void OnMouseHover(const IMouseEvent&) override {}
        void OnMouseLeave(const IEvent&) override {}
        // A move with the capture: turns or pans; always true.
        bool OnMouseDrag(const IMouseEvent& event) override;
        void OnMouseWheel(const IMouseWheelEvent& event) override;

        bool IsDragging() const { return m_dragging; }
        Core::C2DPoint GetLastPosition() const { return m_last; }

    private:
        COpenGLWidget& m_widget;
        bool m_dragging = false;
        Core::C2DPoint m_last;
    };

    COpenGLWidget();
    ~COpenGLWidget() override;

    IMouseTarget& GetMouseTarget() override { return m_mouseTarget; }

    void SetPositionX(float x);
    void SetPositionY(float y);
    void SetPositionZ(float z);
    float GetPositionX() const { return m_position[0]; }
    float GetPositionY() const { return m_position[1]; }
    float GetPositionZ() const { return m_position[2]; }
    void SetDefaultPositionX(float x) { m_defaultPosition[0] = x; }
    void SetDefaultPositionY(float y) { m_defaultPosition[1] = y; }
    void SetDefaultPositionZ(float z) { m_defaultPosition[2] = z; }
    void SetScaleX(float x);
    void SetScaleY(float y);
    void SetScaleZ(float z);
    float GetScaleX() const { return m_scale[0]; }
    float GetScaleY() const { return m_scale[1]; }
    float GetScaleZ() const { return m_scale[2]; }
    void SetRotationX(float degrees);
    void SetRotationY(float degrees);
    void SetRotationZ(float degrees);
    float GetRotationX() const;
    float GetRotationY() const;
    float GetRotationZ() const;
    void SetDefaultRotationX(float degrees);
    void SetDefaultRotationY(float degrees);
    void SetDefaultRotationZ(float degrees);

    Core::IEventProvider& GetPositionXChangedEvent() { return m_events[0]; }
    Core::IEventProvider& GetPositionYChangedEvent() { return m_events[1]; }
    Core::IEventProvider& GetPositionZChangedEvent() { return m_events[2]; }
    Core::IEventProvider& GetRotationXChangedEvent() { return m_events[3]; }
    Core::IEventProvider& GetRotationYChangedEvent() { return m_events[4]; }
    Core::IEventProvider& GetRotationZChangedEvent() { return m_events[5]; }
    Core::ICapture& GetNavigationCapture() { return m_capture; }

    // Every angle and position back to its default; the six events fire
    // (positions x, y, z, then rotations x, y, z), changed or not.
    void ResetView();

protected:
    // The viewport, the projection and all fixed GL state of the view.
    void ResizeGL() override;
    // Clears, then draws the scene under the view's transform.
    void PaintGL() override;
    // The scene in model coordinates; the plain view has none.
    virtual void DrawScene() {}

private:
    // Index 0 to 2 positions, 3 to 5 rotations (radians).
    void SetTransform(int index, float value);
    void Turn(const Core::C2DPoint& from, const Core::C2DPoint& to);
    void Pan(const Core::C2DPoint& from, const Core::C2DPoint& to);
    // The viewport and projection of the view, read from GL.
    bool ReadProjection(int viewport[4], double projection[16]);

    float m_position[3] = {0, 0, 0};
    float m_defaultPosition[3] = {0, 0, 0};
    float m_scale[3] = {1, 1, 1};
    float m_rotation[3] = {0, 0, 0};
    float m_defaultRotation[3] = {0, 0, 0};
    CMouseTarget m_mouseTarget;
    Core::CEventProvider m_events[6];
    Core::CCapture m_capture;
};

} // namespace Orvex::GUI::OpenGL
