/*
 * Maps pointer and wheel input to a view's orientation and distance, and points between window and
 * scene. The functions keep no state: matrices, viewport and sizes come from the caller, and
 * results are returned or written through references. To turn a view, two ArcballVector results go
 * to TurnOrientation, which builds a rotation with RotationAboutAxis and multiplies it onto the
 * current matrix. Window y runs downward in ArcballVector and ProjectToWindow but upward in
 * UnprojectToViewPlane, so the caller must flip it for the latter.
 */
#include "Orvex/Graphics/GUI/OpenGL/Navigation3D.h"

#include <GL/glu.h>

#include <algorithm>
#include <cmath>

namespace Orvex::GUI::OpenGL::Navigation3D
{

namespace
{

constexpr double kRadiansToDegrees = 180.0 * 0.3183098861837907;

float& At(Matrix4f& m, int row, int column)
{
    return m[static_cast<std::size_t>(column * 4 + row)];
}

float At(const Matrix4f& m, int row, int column)
{
    return m[static_cast<std::size_t>(column * 4 + row)];
}

// Passed to GLU as the model-view matrix, so points stay in view coordinates and only the
// projection applies.
const double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

} // namespace

Matrix4f Identity()
{
    return Matrix4f{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
}

Matrix4f Multiply(const Matrix4f& a, const Matrix4f& b)
{
    Matrix4f product{};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
        {
            float sum = 0.0f;
            for (int i = 0; i < 4; ++i)
                sum += At(a, row, i) * At(b, i, column);
            At(product, row, column) = sum;
        }
    return product;
}

Matrix4f RotationMatrixFromAngles(float x, float y, float z)
{
    const float sx = std::sin(x), cx = std::cos(x);
    const float sy = std::sin(y), cy = std::cos(y);
    const float sz = std::sin(z), cz = std::cos(z);
    // The rows of Rz(z) · Ry(y) · Rx(x) become the columns.
    const float a[3][3] = {{cy * cz, cz * sy * sx - sz * cx, cz * sy * cx + sz * sx},
                           {cy * sz, sz * sy * sx + cz * cx, sz * sy * cx - cz * sx},
                           {-sy, cy * sx, cy * cx}};
    Matrix4f m = Identity();
    // The swapped indices do the transposing: element (0, 2) receives a[2][0], which is -sin(y),
    // and AnglesFromMatrix relies on that place.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            At(m, row, column) = a[column][row];
    return m;
}

Vector3f AnglesFromMatrix(const Matrix4f& m)
{
    Vector3f angles;
    const float m02 = At(m, 0, 2);
    if (m02 != -1.0f && m02 != 1.0f)
    {
        angles.y = -std::asin(m02);
        const float k = std::cos(angles.y) >= 0.0f ? 1.0f : -1.0f;
        // Elements (1, 2) and (2, 2) are cos(y)·sin(x) and cos(y)·cos(x), so the common factor
        // cancels in atan2; z follows the same way from row 0.
        angles.x = std::atan2(k * At(m, 1, 2), k * At(m, 2, 2));
        angles.z = std::atan2(k * At(m, 0, 1), k * At(m, 0, 0));
        return angles;
    }
    // Gimbal lock: only x + z or x - z is fixed; z = 0 leaves all to x.
    const float sinY = -m02;
    angles.y = sinY * static_cast<float>(M_PI / 2.0);
    angles.x = std::atan2(sinY * At(m, 1, 0), At(m, 1, 1));
    angles.z = 0.0f;
    return angles;
}

Matrix4f RotationAboutAxis(float degrees, const Vector3f& axis)
{
    const float radians = degrees * static_cast<float>(M_PI / 180.0);
    const float c = std::cos(radians), s = std::sin(radians), t = 1.0f - c;
    const float x = axis.x, y = axis.y, z = axis.z;
    const float r[3][3] = {{x * x * t + c, x * y * t - z * s, x * z * t + y * s},
                           {y * x * t + z * s, y * y * t + c, y * z * t - x * s},
                           {x * z * t - y * s, y * z * t + x * s, z * z * t + c}};
    Matrix4f m = Identity();
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            At(m, row, column) = r[row][column];
    return m;
}

float ViewAspect(int width, int height)
{
    return static_cast<float>(width) / static_cast<float>(std::max(height, 1));
}

Vector3f ArcballVector(double x, double y, double centreX, double centreY, int width, int height)
{
    const double a = 2.0 * (x - centreX) / (width - 1);
    const double b = -2.0 * (y - centreY) / (height - 1);
    // Inside the unit circle z lifts the point onto the sphere; outside, z is 0 and the division
    // below pulls it to the rim. With a 101 x 101 view centred on (50, 50), x = 75 gives (0.5, 0,
    // 0.866) and x = 150 gives (1, 0, 0).
    const double d = 1.0 - a * a - b * b;
    const double z = d > 0.0 ? std::sqrt(d) : 0.0;
    const double length = std::sqrt(a * a + b * b + z * z);
    if (!(length > kNullLength))
        return Vector3f{};
    return Vector3f{static_cast<float>(a / length), static_cast<float>(b / length), static_cast<float>(z / length)};
}

Vector3f UnprojectToViewPlane(double x, double y, float planeZ, const double projection[16], const int viewport[4])
{
    double nx = 0, ny = 0, nz = 0, fx = 0, fy = 0, fz = 0;
    // Window depths 0 and 1 give the ray's ends on the near and far planes. A failed unprojection
    // takes the same fallback as a parallel ray, which would divide by zero below.
    if (gluUnProject(x, y, 0.0, kIdentity, projection, viewport, &nx, &ny, &nz) != GL_TRUE ||
        gluUnProject(x, y, 1.0, kIdentity, projection, viewport, &fx, &fy, &fz) != GL_TRUE || nz == fz)
        return Vector3f{0.0f, 0.0f, planeZ};
    const double t = static_cast<float>((nz - planeZ) / (nz - fz));
    return Vector3f{static_cast<float>(nx + t * (fx - nx)), static_cast<float>(ny + t * (fy - ny)), planeZ};
}

bool ProjectToWindow(const Vector3f& point, const double projection[16], const int viewport[4], int height,
                     double& windowX, double& windowY)
{
    double wx = 0, wy = 0, wz = 0;
    if (gluProject(point.x, point.y, point.z, kIdentity, projection, viewport, &wx, &wy, &wz) != GL_TRUE)
        return false;
    windowX = wx;
    // GLU counts y from the bottom: in a view 600 high, 150 becomes 450. On failure neither output
    // is written.
    windowY = height - wy;
    return true;
}

bool TurnOrientation(const Vector3f& u, const Vector3f& v, const Matrix4f& orientation, Matrix4f& turned)
{
    // Rounding can push the dot product of unit vectors just past 1, where acos would return NaN.
    const double dot = std::clamp(static_cast<double>(u.x) * v.x + static_cast<double>(u.y) * v.y +
                                      static_cast<double>(u.z) * v.z,
                                  -1.0, 1.0);
    const double angle = std::acos(dot);
    Vector3f axis{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
    const float length = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
    // Opposite vectors also end here, as their cross product vanishes too. The negated test
    // catches NaN, and `turned` stays unwritten.
    if (!(length > kNullLength))
        return false;
    axis = Vector3f{axis.x / length, axis.y / length, axis.z / length};
    turned = Multiply(RotationAboutAxis(static_cast<float>(angle * kRadiansToDegrees), axis), orientation);
    return true;
}

float WheelPositionZ(float z, int notches, bool fine)
{
    const float step = fine ? 0.03f : 0.3f;
    // Positive notches move the scene away: -5 with two coarse notches becomes -5.6, and -9.9 with
    // one stops at -10.
    float next = z - static_cast<float>(notches) * step;
    next = std::max(next, kFarthestZ);
    next = std::min(next, kNearestZ);
    return next;
}

} // namespace Orvex::GUI::OpenGL::Navigation3D
