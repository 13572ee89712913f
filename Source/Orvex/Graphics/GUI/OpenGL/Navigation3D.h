#pragma once

#include <array>

namespace Orvex::GUI::OpenGL
{

// A 4 x 4 matrix in GL's column-major order: element (row r, column k) at
// index 4k + r.
using Matrix4f = std::array<float, 16>;

struct Vector3f
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

// The arithmetic of the 3D view's navigation, apart from any widget or GL
// context. Angles are radians unless a name says degrees.
namespace Navigation3D
{

// Below this length a vector counts as zero (a turn by nothing).
constexpr float kNullLength = 4.37114e-5f;
constexpr float kNearPlane = 0.1f;
constexpr double kFarPlane = 100.0;
constexpr double kFieldOfViewDegrees = 45.0;
// Scene distances the wheel keeps to.
constexpr float kNearestZ = 0.0f;
constexpr float kFarthestZ = -10.0f;

Matrix4f Identity();
// a · b, both column-major.
Matrix4f Multiply(const Matrix4f& a, const Matrix4f& b);

// The orientation of the angles: Rx(-x) · Ry(-y) · Rz(-z), the transpose of
// Rz(z) · Ry(y) · Rx(x).
Matrix4f RotationMatrixFromAngles(float x, float y, float z);
// The inverse of RotationMatrixFromAngles for |y| < pi/2. When element
// (0, 2) is exactly 1 or -1 (y = -pi/2 or pi/2), z is 0 and x is the one
// angle that gives the matrix back.
Vector3f AnglesFromMatrix(const Matrix4f& matrix);
// The rotation by `degrees` about the unit axis, as glRotatef makes it.
Matrix4f RotationAboutAxis(float degrees, const Vector3f& axis);

// The width / height ratio of the projection; a view of no height counts
// as 1 pixel high, so the projection stays finite.
float ViewAspect(int width, int height);

// The unit vector of the virtual trackball under a window point (y down),
// with the ball centred on `centre` over a view of width x height pixels
// (both above 1); the zero vector when the point maps to the ball's centre.
Vector3f ArcballVector(double x, double y, double centreX, double centreY, int width, int height);

// Where the ray under the window point (x, y, not flipped) meets the plane
// z = planeZ, with the identity model-view; (0, 0, planeZ) when the ray runs
// parallel to it.
Vector3f UnprojectToViewPlane(double x, double y, float planeZ, const double projection[16], const int viewport[4]);
// The window point of a scene point (identity model-view), y down in a view
// of the given height: false when GLU cannot project it.
bool ProjectToWindow(const Vector3f& point, const double projection[16], const int viewport[4], int height,
                     double& windowX, double& windowY);

// The turn that carries the trackball vector u onto v, composed on the left
// of `orientation`. False (nothing to turn) when u and v are parallel or
// either is zero.
bool TurnOrientation(const Vector3f& u, const Vector3f& v, const Matrix4f& orientation, Matrix4f& turned);

// The position z after a wheel turn of `notches` (positive away from the
// user), in fine steps when `fine`, kept between -10 and 0.
float WheelPositionZ(float z, int notches, bool fine);

} // namespace Navigation3D

} // namespace Orvex::GUI::OpenGL
