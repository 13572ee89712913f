/*
 * Turns mouse gestures and setter calls into the position, angles and scale that PaintGL applies
 * to the scene. The mouse target keeps the last drag point and hands drag steps to Pan or Turn,
 * which read the viewport and projection back from GL and so depend on ResizeGL having set them. A
 * change is stored first, then invalidates the window, then notifies, so a listener reads the new
 * state. Gestures run between the begin and end of one shared capture.
 */
#include "Orvex/Graphics/GUI/OpenGL/COpenGLWidget.h"

#include "Orvex/GUI/IMouseEvent.h"
#include "Orvex/GUI/IMouseWheelEvent.h"
#include "Orvex/Graphics/GUI/OpenGL/GLCalls.h"
#include "Orvex/Graphics/GUI/OpenGL/Navigation3D.h"

#include <cmath>

namespace Orvex::GUI::OpenGL
{

namespace N = Navigation3D;

namespace
{

constexpr double kDegreesToRadians = 0.017453292519943295;
constexpr double kRadiansToDegrees = 180.0 * 0.3183098861837907;
// Modifier and button codes of the mouse events.
constexpr int kShiftKey = 1;
constexpr int kControlKey = 3;
constexpr int kLeftButton = 0;
constexpr int kRightButton = 1;

float ToRadians(float degrees)
{
    return static_cast<float>(degrees * kDegreesToRadians);
}

float ToDegrees(float radians)
{
    return static_cast<float>(radians * kRadiansToDegrees);
}

} // namespace

COpenGLWidget::CMouseTarget::CMouseTarget(COpenGLWidget& widget, IMouseTarget& native)
    : GUI::CMouseTarget(&native), m_widget(widget)
{
}

void COpenGLWidget::CMouseTarget::OnLeftButtonDown(const IMouseEvent& event)
{
    // The matching EndCapture is in OnLeftButtonUp, so the capture spans the whole drag.
    m_widget.m_capture.BeginCapture();
    m_last = event.GetPosition();
    m_dragging = true;
}

void COpenGLWidget::CMouseTarget::OnLeftButtonUp(const IMouseEvent&)
{
    m_dragging = false;
    m_widget.m_capture.EndCapture();
}

// The capture opens and closes within this one event, with the reset's six notifications inside
// it.
void COpenGLWidget::CMouseTarget::OnRightButtonDown(const IMouseEvent&)
{
    m_widget.m_capture.BeginCapture();
    m_widget.ResetView();
    m_widget.m_capture.EndCapture();
}

bool COpenGLWidget::CMouseTarget::OnMouseDrag(const IMouseEvent& event)
{
    if (!m_dragging)
        return true;
    const Core::C2DPoint position = event.GetPosition();
    const Core::C2DSize size = m_widget.GetSize();
    // At a width or height of 1 or less the step is dropped, but the last point still moves on.
    if (size.width > 1 && size.height > 1)
    {
        const bool pan = event.IsKeyDown(kControlKey) ||
                         (event.IsButtonDown(kLeftButton) && event.IsButtonDown(kRightButton));
        if (pan)
            m_widget.Pan(m_last, position);
        else
            m_widget.Turn(m_last, position);
    }
    // Each step is measured from the previous pointer position, so a step that changed nothing is
    // not made up for by a jump later.
    m_last = position;
    return true;
}

void COpenGLWidget::CMouseTarget::OnMouseWheel(const IMouseWheelEvent& event)
{
    m_widget.m_capture.BeginCapture();
    const float z = N::WheelPositionZ(m_widget.m_position[2], event.GetDelta(), event.IsKeyDown(kShiftKey));
    // An unchanged z is dropped by SetTransform: the capture still begins and ends, but no
    // position event fires.
    m_widget.SetPositionZ(z);
    m_widget.m_capture.EndCapture();
}

COpenGLWidget::COpenGLWidget() : COpenGLWidgetBase(true), m_mouseTarget(*this, CWidget::GetMouseTarget()) {}

COpenGLWidget::~COpenGLWidget() = default;

void COpenGLWidget::SetTransform(int index, float value)
{
    // Index 4, for example, is m_rotation[1], the y angle, and its event is m_events[4].
    float& stored = index < 3 ? m_position[index] : m_rotation[index - 3];
    // A NaN compares unequal to everything but must not be stored.
    if (std::isnan(value) || value == stored)
        return;
    stored = value;
    InvalidateAll();
    m_events[index].Notify();
}

void COpenGLWidget::SetPositionX(float x)
{
    SetTransform(0, x);
}

void COpenGLWidget::SetPositionY(float y)
{
    SetTransform(1, y);
}

void COpenGLWidget::SetPositionZ(float z)
{
    SetTransform(2, z);
}

void COpenGLWidget::SetRotationX(float degrees)
{
    // The comparison with the stored angle is made in radians: 90 degrees arrives there as about
    // 1.5708.
    SetTransform(3, ToRadians(degrees));
}

void COpenGLWidget::SetRotationY(float degrees)
{
    SetTransform(4, ToRadians(degrees));
}

void COpenGLWidget::SetRotationZ(float degrees)
{
    SetTransform(5, ToRadians(degrees));
}

float COpenGLWidget::GetRotationX() const
{
    return ToDegrees(m_rotation[0]);
}

float COpenGLWidget::GetRotationY() const
{
    return ToDegrees(m_rotation[1]);
}

float COpenGLWidget::GetRotationZ() const
{
    return ToDegrees(m_rotation[2]);
}

void COpenGLWidget::SetDefaultRotationX(float degrees)
{
    // Takes effect at the next ResetView; nothing is repainted or notified here.
    m_defaultRotation[0] = ToRadians(degrees);
}

void COpenGLWidget::SetDefaultRotationY(float degrees)
{
    m_defaultRotation[1] = ToRadians(degrees);
}

void COpenGLWidget::SetDefaultRotationZ(float degrees)
{
    m_defaultRotation[2] = ToRadians(degrees);
}

// Scales have no change event and ResetView leaves them alone; a new value only repaints.
void COpenGLWidget::SetScaleX(float x)
{
    if (std::isnan(x) || x == m_scale[0])
        return;
    m_scale[0] = x;
    InvalidateAll();
}

void COpenGLWidget::SetScaleY(float y)
{
    if (std::isnan(y) || y == m_scale[1])
        return;
    m_scale[1] = y;
    InvalidateAll();
}

void COpenGLWidget::SetScaleZ(float z)
{
    if (std::isnan(z) || z == m_scale[2])
        return;
    m_scale[2] = z;
    InvalidateAll();
}

void COpenGLWidget::ResetView()
{
    for (int i = 0; i < 3; ++i)
    {
        m_rotation[i] = m_defaultRotation[i];
        m_position[i] = m_defaultPosition[i];
    }
    InvalidateAll();
    // Notified only after all six values are in place, so the first listener already sees the
    // complete reset.
    for (Core::CEventProvider& event : m_events)
        event.Notify();
}

// The arrays hold usable values only when this returns true; without a context they stay as the
// caller filled them. EndGL follows even a failed BeginGL, which keeps the pair complete.
bool COpenGLWidget::ReadProjection(int viewport[4], double projection[16])
{
    const bool current = BeginGL();
    if (current)
    {
        const GLCalls& gl = CurrentGLCalls();
        gl.GetIntegerv(GL_VIEWPORT, viewport);
        gl.GetDoublev(GL_PROJECTION_MATRIX, projection);
    }
    EndGL();
    // Without a context there is nothing to project with.
    return current && viewport[2] > 0 && viewport[3] > 0;
}

void COpenGLWidget::Pan(const Core::C2DPoint& from, const Core::C2DPoint& to)
{
    int viewport[4] = {0, 0, 0, 0};
    double projection[16] = {};
    if (!ReadProjection(viewport, projection))
        return;
    // Both points are unprojected at the scene's own depth, so their difference is the distance
    // the scene must move to stay under the pointer. With l.x at 1.0 and p.x at 1.5, position x
    // grows by 0.5.
    const float z = m_position[2];
    const Vector3f l = N::UnprojectToViewPlane(from.x, from.y, z, projection, viewport);
    const Vector3f p = N::UnprojectToViewPlane(to.x, to.y, z, projection, viewport);
    SetPositionX(m_position[0] + (p.x - l.x));
    // Window y grows downwards: the scene follows the pointer.
    SetPositionY(m_position[1] - (p.y - l.y));
}

void COpenGLWidget::Turn(const Core::C2DPoint& from, const Core::C2DPoint& to)
{
    int viewport[4] = {0, 0, 0, 0};
    double projection[16] = {};
    if (!ReadProjection(viewport, projection))
        return;
    const Core::C2DSize size = GetSize();
    double cx = 0, cy = 0;
    // The ball is centred where the scene's position appears in the window, not on the window's
    // middle, so a panned scene still turns about its own origin. If that point cannot be
    // projected, the angles stay as they are.
    if (!N::ProjectToWindow(Vector3f{m_position[0], m_position[1], m_position[2]}, projection, viewport, size.height,
                            cx, cy))
        return;
    const Vector3f u = N::ArcballVector(from.x, from.y, cx, cy, size.width, size.height);
    const Vector3f v = N::ArcballVector(to.x, to.y, cx, cy, size.width, size.height);
    Matrix4f turned{};
    if (!N::TurnOrientation(u, v, N::RotationMatrixFromAngles(m_rotation[0], m_rotation[1], m_rotation[2]), turned))
        return;
    const Vector3f angles = N::AnglesFromMatrix(turned);
    // Written directly because these are already radians, and so that all three are stored before
    // any event fires. The three events fire even if an angle came out the same.
    m_rotation[0] = angles.x;
    m_rotation[1] = angles.y;
    m_rotation[2] = angles.z;
    InvalidateAll();
    m_events[3].Notify();
    m_events[4].Notify();
    m_events[5].Notify();
}

void COpenGLWidget::ResizeGL()
{
    const GLCalls& gl = CurrentGLCalls();
    const Core::C2DSize size = GetSize();
    gl.Viewport(0, 0, size.width, size.height);
    gl.MatrixMode(GL_PROJECTION);
    // Perspective multiplies the current matrix, so without the identity each resize would
    // compound the previous projection.
    gl.LoadIdentity();
    gl.Perspective(N::kFieldOfViewDegrees, N::ViewAspect(size.width, size.height), N::kNearPlane, N::kFarPlane);
    gl.Hint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
    gl.MatrixMode(GL_MODELVIEW);
    gl.LoadIdentity();
    gl.ClearDepth(1.0);
    gl.Enable(GL_DEPTH_TEST);
    // A fragment at the same depth as an earlier one passes, so what is drawn later on the same
    // surface shows.
    gl.DepthFunc(GL_LEQUAL);
    gl.ClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    gl.Enable(GL_BLEND);
    gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl.ShadeModel(GL_SMOOTH);
    gl.Enable(GL_LINE_SMOOTH);
    gl.Enable(GL_POINT_SMOOTH);
    gl.Enable(GL_POLYGON_SMOOTH);
    gl.Hint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    gl.Hint(GL_POLYGON_SMOOTH_HINT, GL_NICEST);
    gl.Hint(GL_POINT_SMOOTH_HINT, GL_NICEST);
    gl.Enable(GL_MULTISAMPLE);
}

void COpenGLWidget::PaintGL()
{
    const GLCalls& gl = CurrentGLCalls();
    gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    gl.MatrixMode(GL_MODELVIEW);
    // The pop after DrawScene restores the matrix for whatever is painted next, provided DrawScene
    // balances its own pushes.
    gl.PushMatrix();
    gl.LoadIdentity();
    // GL applies the last call to a vertex first: scale, then rotation, then translation. With
    // scale 2, no rotation and position x 3, a vertex at x 1 lands at 5.
    gl.Translatef(m_position[0], m_position[1], m_position[2]);
    const Matrix4f orientation = N::RotationMatrixFromAngles(m_rotation[0], m_rotation[1], m_rotation[2]);
    gl.MultMatrixf(orientation.data());
    gl.Scalef(m_scale[0], m_scale[1], m_scale[2]);
    DrawScene();
    gl.PopMatrix();
}

} // namespace Orvex::GUI::OpenGL
