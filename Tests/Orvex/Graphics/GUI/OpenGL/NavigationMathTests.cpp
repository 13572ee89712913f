/*
 * Checks the arithmetic behind 3D navigation without a window or a GL context: orientation
 * matrices and their angles, the view's projection, the trackball and the wheel. Results are held
 * against independent sources where there are any, such as an axis product written out by hand and
 * GLU's own projection. Matrices are flat arrays of 16 in GL's column order, angles are radians in
 * the orientation functions, and limits such as gimbal lock and an empty view have cases of their
 * own.
 */
#include "Orvex/Graphics/GUI/OpenGL/Navigation3D.h"

#include <GL/glu.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace OrvexTest
{
namespace
{

namespace N = Orvex::GUI::OpenGL::Navigation3D;
using Orvex::GUI::OpenGL::Matrix4f;
using Orvex::GUI::OpenGL::Vector3f;

float Element(const Matrix4f& m, int row, int column)
{
    // Columns are stored one after another, so row 1, column 2 is index 2 * 4 + 1 = 9.
    return m[static_cast<std::size_t>(column * 4 + row)];
}

void ExpectMatricesNear(const Matrix4f& a, const Matrix4f& b, float tolerance, const std::string& what)
{
    for (std::size_t i = 0; i < 16; ++i)
        EXPECT_NEAR(a[i], b[i], tolerance) << what << " element " << i;
}

// The product Rx(-x) Ry(-y) Rz(-z) written out independently of the code
// under test, with GL's own matrix stack arithmetic's convention.
Matrix4f ReferenceOrientation(float x, float y, float z)
{
    // Each group of four numbers is a column, so the matrix reads transposed compared with the
    // usual way of writing it.
    const auto rx = [](float a) {
        return Matrix4f{1, 0, 0, 0, 0, std::cos(a), std::sin(a), 0, 0, -std::sin(a), std::cos(a), 0, 0, 0, 0, 1};
    };
    const auto ry = [](float a) {
        return Matrix4f{std::cos(a), 0, -std::sin(a), 0, 0, 1, 0, 0, std::sin(a), 0, std::cos(a), 0, 0, 0, 0, 1};
    };
    const auto rz = [](float a) {
        return Matrix4f{std::cos(a), std::sin(a), 0, 0, -std::sin(a), std::cos(a), 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    };
    // The angles are negated one by one while the axis order stays x, y, z. Reversing the order as
    // well would give a different matrix.
    return N::Multiply(N::Multiply(rx(-x), ry(-y)), rz(-z));
}

TEST(NavigationMatrices, OrientationIsTheInverseAxisProductWithTheNamedElements)
{
    const float x = 0.3f, y = -0.7f, z = 1.1f;
    const Matrix4f m = N::RotationMatrixFromAngles(x, y, z);
    ExpectMatricesNear(m, ReferenceOrientation(x, y, z), 1e-6f, "product");
    // These elements are what angles can be recovered from: y from (0, 2), x from the ratio of (1,
    // 2) to (2, 2), and z from that of (0, 1) to (0, 0). The ratios lose their meaning when cos y
    // is 0.
    EXPECT_NEAR(Element(m, 0, 2), -std::sin(y), 1e-6f);
    EXPECT_NEAR(Element(m, 1, 2), std::cos(y) * std::sin(x), 1e-6f);
    EXPECT_NEAR(Element(m, 2, 2), std::cos(y) * std::cos(x), 1e-6f);
    EXPECT_NEAR(Element(m, 0, 1), std::cos(y) * std::sin(z), 1e-6f);
    EXPECT_NEAR(Element(m, 0, 0), std::cos(y) * std::cos(z), 1e-6f);
}

TEST(NavigationMatrices, AnglesFromMatrixInvertsTheOrientationOverASeededGrid)
{
    // The fixed seed repeats the same angles on each run, so the index in a failure message leads
    // back to its case.
    std::mt19937 random(51);
    std::uniform_real_distribution<float> wide(static_cast<float>(-M_PI) + 1e-3f, static_cast<float>(M_PI) - 1e-3f);
    // The tilt stays 0.01 short of a quarter turn. At the quarter turn x and z can't be told
    // apart, and beyond it a second set of angles gives the same matrix.
    std::uniform_real_distribution<float> tilt(static_cast<float>(-M_PI / 2) + 1e-2f,
                                               static_cast<float>(M_PI / 2) - 1e-2f);
    for (int i = 0; i < 500; ++i)
    {
        const float x = wide(random), y = tilt(random), z = wide(random);
        const Vector3f back = N::AnglesFromMatrix(N::RotationMatrixFromAngles(x, y, z));
        EXPECT_NEAR(back.x, x, 2e-3f) << i;
        EXPECT_NEAR(back.y, y, 2e-3f) << i;
        EXPECT_NEAR(back.z, z, 2e-3f) << i;
    }
}

TEST(NavigationMatrices, GimbalLockedMatricesComeBackWithZZero)
{
    for (const float sinY : {1.0f, -1.0f})
        for (const float x : {0.0f, 0.4f, -2.5f})
            for (const float z : {0.0f, 0.9f, 3.0f})
            {
                // A matrix with element (0, 2) exactly -sin y.
                Matrix4f m = N::RotationMatrixFromAngles(x, sinY * static_cast<float>(M_PI / 2), z);
                // In float, cos(pi / 2) is tiny but not zero. The elements that carry it as a
                // factor, (0, 0), (0, 1), (1, 2) and (2, 2), are cleared to make the lock exact.
                m[8] = -sinY;
                m[0] = m[4] = m[9] = m[10] = 0.0f;
                const Vector3f angles = N::AnglesFromMatrix(m);
                EXPECT_EQ(angles.z, 0.0f);
                // Compares matrices and not angles, since only a combination of x and z survives
                // the lock. For y at +90 degrees that is x - z, so x = 0.4 and z = 0.9 come back
                // as x = -0.5 and z = 0.
                ExpectMatricesNear(N::RotationMatrixFromAngles(angles.x, angles.y, angles.z), m, 1e-5f,
                                   "gimbal " + std::to_string(sinY) + " " + std::to_string(x) + " " +
                                       std::to_string(z));
            }
}

TEST(NavigationMatrices, RotationAboutAxisMatchesGLsRotation)
{
    // 90 degrees about z carries x onto y.
    const Matrix4f r = N::RotationAboutAxis(90.0f, Vector3f{0, 0, 1});
    EXPECT_NEAR(Element(r, 0, 0), 0.0f, 1e-6f);
    // Column 0 is where the x axis ends up, so a 1 in row 1 means it points along +y.
    EXPECT_NEAR(Element(r, 1, 0), 1.0f, 1e-6f);
    EXPECT_NEAR(Element(r, 0, 1), -1.0f, 1e-6f);
}

TEST(NavigationProjection, ZeroHeightViewProjectsAsOnePixelHigh)
{
    struct Case
    {
        int width;
        int height;
        float aspect;
    };
    // A height of 0 counts as 1, so 64 x 0 gives 64 / 1 = 64 and 0 x 0 gives 0 / 1 = 0; neither
    // may become infinite or NaN.
    for (const Case c : {Case{64, 64, 1.0f}, Case{128, 64, 2.0f}, Case{64, 0, 64.0f}, Case{0, 0, 0.0f}})
    {
        const float aspect = N::ViewAspect(c.width, c.height);
        EXPECT_TRUE(std::isfinite(aspect));
        EXPECT_FLOAT_EQ(aspect, c.aspect) << c.width << "x" << c.height;
    }
}

// GLU's own perspective matrix of the view, made on a matrix of our own.
void ViewProjection(int width, int height, double projection[16], int viewport[4])
{
    // Dividing by 360 and not 180 gives half the field of view in radians, whose cotangent is the
    // vertical scale.
    const double f = 1.0 / std::tan(N::kFieldOfViewDegrees * M_PI / 360.0);
    const double aspect = N::ViewAspect(width, height);
    const double nearPlane = N::kNearPlane, farPlane = N::kFarPlane;
    const double m[16] = {f / aspect, 0, 0, 0, 0, f, 0, 0, 0, 0, (farPlane + nearPlane) / (nearPlane - farPlane), -1,
                          0, 0, 2 * farPlane * nearPlane / (nearPlane - farPlane), 0};
    std::copy(m, m + 16, projection);
    viewport[0] = 0;
    viewport[1] = 0;
    viewport[2] = width;
    viewport[3] = height;
}

TEST(NavigationProjection, UnprojectedPointsLieOnTheViewPlaneUnderThePointer)
{
    double projection[16];
    int viewport[4];
    ViewProjection(100, 80, projection, viewport);
    // The window centre sees the axis.
    Vector3f p = N::UnprojectToViewPlane(50, 40, -2.0f, projection, viewport);
    EXPECT_NEAR(p.x, 0.0f, 1e-5f);
    EXPECT_NEAR(p.y, 0.0f, 1e-5f);
    EXPECT_EQ(p.z, -2.0f);
    // A point on the plane projects back where it was unprojected from.
    p = N::UnprojectToViewPlane(80, 10, -3.0f, projection, viewport);
    double wx = 0, wy = 0, wz = 0;
    // The point is already in eye space, so GLU gets an identity model matrix and applies the
    // projection alone.
    const double identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ASSERT_EQ(gluProject(p.x, p.y, p.z, identity, projection, viewport, &wx, &wy, &wz), GL_TRUE);
    EXPECT_NEAR(wx, 80, 1e-3);
    // The row comes back as 10 and not as 70, so the function counts y upwards from the bottom
    // edge, as GL does. Callers with window coordinates have to flip y first.
    EXPECT_NEAR(wy, 10, 1e-3);
    // A projection that cannot be inverted leaves the point on the axis.
    const double flat[16] = {};
    p = N::UnprojectToViewPlane(80, 10, -3.0f, flat, viewport);
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.y, 0.0f);
}

TEST(NavigationTrackball, ArcballVectorsAreUnitOnTheBallAndZeroAtItsCentre)
{
    const Vector3f centre = N::ArcballVector(50, 50, 50, 50, 101, 101);
    EXPECT_FLOAT_EQ(centre.x, 0.0f);
    EXPECT_FLOAT_EQ(centre.y, 0.0f);
    EXPECT_FLOAT_EQ(centre.z, 1.0f);
    // In a view 101 pixels wide the centre is 50 and the edge 50 pixels away, so x = 100 lands
    // exactly on the rim: x is 1 and nothing is left for z.
    const Vector3f right = N::ArcballVector(100, 50, 50, 50, 101, 101);
    EXPECT_NEAR(right.x, 1.0f, 1e-6f);
    EXPECT_NEAR(right.z, 0.0f, 1e-6f);
    // Up in the window is +y on the ball.
    EXPECT_GT(N::ArcballVector(50, 20, 50, 50, 101, 101).y, 0.0f);
    // A pointer far outside the ball must still give a vector of length 1, so a drag can leave the
    // view without breaking the rotation.
    const Vector3f outside = N::ArcballVector(400, 400, 50, 50, 101, 101);
    EXPECT_NEAR(std::sqrt(outside.x * outside.x + outside.y * outside.y + outside.z * outside.z), 1.0f, 1e-6f);
}

TEST(NavigationTrackball, DragThroughTheCentreTurnsAboutTheAxisAcrossTheMotion)
{
    // A horizontal drag through the centre turns about the y axis.
    const Vector3f u = N::ArcballVector(40, 50, 50, 50, 101, 101);
    const Vector3f v = N::ArcballVector(60, 50, 50, 50, 101, 101);
    Matrix4f turned{};
    ASSERT_TRUE(N::TurnOrientation(u, v, N::Identity(), turned));
    // Column 1 is the image of the y axis; (0, 1, 0) means that it is the axis of the turn.
    EXPECT_NEAR(Element(turned, 1, 1), 1.0f, 1e-6f) << "y stays where it was";
    EXPECT_NEAR(Element(turned, 0, 1), 0.0f, 1e-6f);
    EXPECT_NEAR(Element(turned, 2, 1), 0.0f, 1e-6f);
    const Vector3f angles = N::AnglesFromMatrix(turned);
    EXPECT_NEAR(angles.x, 0.0f, 1e-5f);
    EXPECT_NEAR(angles.z, 0.0f, 1e-5f);
    // Only a turn is required here, not its direction, so a reversed sign would pass this check.
    EXPECT_NE(angles.y, 0.0f);
    // A drag by nothing turns nothing.
    EXPECT_FALSE(N::TurnOrientation(u, u, N::Identity(), turned));
    EXPECT_FALSE(N::TurnOrientation(Vector3f{}, v, N::Identity(), turned));
}

TEST(NavigationWheel, NotchesMoveAlongZWithinItsRange)
{
    struct Case
    {
        float z;
        int notches;
        bool fine;
        float expected;
    };
    // Positive notches lower z and negative ones raise it, by 0.3 each or 0.03 when fine. So -0.1
    // with -5 notches would reach 1.4 and is held at 0, and no notches leave z alone.
    const Case cases[] = {
        {-2.0f, -3, false, -1.1f}, {-2.0f, -3, true, -1.91f}, {-9.5f, 7, false, -10.0f},
        {0.0f, -1, false, 0.0f},   {-0.1f, -5, false, 0.0f},  {-2.0f, 0, false, -2.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(N::WheelPositionZ(c.z, c.notches, c.fine), c.expected, 1e-6f)
            << c.z << " " << c.notches << " " << c.fine;
}

} // namespace
} // namespace OrvexTest
