#include "Orvex/Math/CDelaunayTriangulation.h"

#include "Orvex/Math/IntegerTruncation.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace Orvex::Math
{

namespace Delaunay
{

namespace
{

// The circumcentre of a, b, c relative to a, with the squared lengths of
// ab and ac and twice the signed area it divides by.
struct SCircumcircle
{
    double bl;
    double cl;
    double d;
    double u;
    double v;
};

SCircumcircle Circumcircle(Point a, Point b, Point c)
{
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    const double ex = c.x - a.x;
    const double ey = c.y - a.y;
    SCircumcircle circle{};
    circle.bl = dx * dx + dy * dy;
    circle.cl = ex * ex + ey * ey;
    circle.d = ey * dx - ex * dy;
    // A zero d gives an infinite or NaN centre, which the callers reject.
    const double r = 1.0 / circle.d;
    circle.u = (ey * circle.bl - dy * circle.cl) * 0.5 * r;
    circle.v = (dx * circle.cl - ex * circle.bl) * 0.5 * r;
    return circle;
}

} // namespace

double SquaredCircumradius(Point a, Point b, Point c)
{
    const SCircumcircle circle = Circumcircle(a, b, c);
    if (circle.bl == 0.0 || circle.cl == 0.0 || circle.d == 0.0)
        return std::numeric_limits<double>::max();
    return circle.u * circle.u + circle.v * circle.v;
}

bool InCircle(Point a, Point b, Point c, Point p)
{
    const double dx = a.x - p.x;
    const double dy = a.y - p.y;
    const double ex = b.x - p.x;
    const double ey = b.y - p.y;
    const double fx = c.x - p.x;
    const double fy = c.y - p.y;
    const double ap = dx * dx + dy * dy;
    const double bp = ex * ex + ey * ey;
    const double cp = fx * fx + fy * fy;
    const double determinant = dx * (ey * cp - bp * fy) - dy * (ex * cp - bp * fx) + ap * (ex * fy - ey * fx);
    return !(determinant >= 0.0);
}

bool Orient(Point p, Point q, Point r)
{
    return (q.y - p.y) * (r.x - q.x) - (q.x - p.x) * (r.y - q.y) < 0.0;
}

} // namespace Delaunay

namespace
{

using Delaunay::Point;
using Index = CDelaunayTriangulation::Index;

constexpr double Epsilon = 2.220446049250313e-16;

Point PointAt(const std::vector<double>& coords, Index i)
{
    return Point{coords[2 * i], coords[2 * i + 1]};
}

double SquaredDistance(double ax, double ay, double bx, double by)
{
    const double dx = ax - bx;
    const double dy = ay - by;
    return dx * dx + dy * dy;
}

} // namespace

CDelaunayTriangulation::CDelaunayTriangulation(const std::vector<double>& coords)
{
    Triangulate(coords);
    if (m_failure != nullptr)
    {
        m_triangles.clear();
        m_halfEdges.clear();
    }
}

void CDelaunayTriangulation::Fail(const char* reason)
{
    if (m_failure == nullptr)
        m_failure = reason;
}

Index CDelaunayTriangulation::HashKey(double x, double y) const
{
    const double dx = x - m_centreX;
    const double dy = y - m_centreY;
    const double p = dx / (std::fabs(dy) + std::fabs(dx));
    const double a = static_cast<double>(m_hashSize) * (dy > 0.0 ? 3.0 - p : 1.0 + p) * 0.25;
    // A point on the centre gives NaN here; the saturating conversion keeps
    // the key defined (bucket 0) where a plain cast would not be.
    const auto k = static_cast<Index>(IntegerTruncation::TruncateSaturated<std::int64_t>(std::floor(a)));
    if (k < m_hashSize)
        return k;
    return m_hashSize == 0 ? 0 : k % m_hashSize;
}

bool CDelaunayTriangulation::SetHalfEdge(Index e, Index twin)
{
    const Index size = m_halfEdges.size();
    if (e == size)
        m_halfEdges.push_back(twin);
    else if (e < size)
        m_halfEdges[e] = twin;
    else
    {
        Fail("Cannot link edge");
        return false;
    }
    return true;
}

bool CDelaunayTriangulation::Link(Index a, Index b)
{
    if (!SetHalfEdge(a, b))
        return false;
    return b == InvalidIndex || SetHalfEdge(b, a);
}

Index CDelaunayTriangulation::AddTriangle(Index i0, Index i1, Index i2, Index a, Index b, Index c)
{
    const Index t = m_triangles.size();
    m_triangles.push_back(i0);
    m_triangles.push_back(i1);
    m_triangles.push_back(i2);
    if (Link(t, a) && Link(t + 1, b))
        Link(t + 2, c);
    return t;
}

Index CDelaunayTriangulation::Legalize(const std::vector<double>& coords, Index a)
{
    // Each flip of one insertion makes another edge end at the new point, so
    // a sound run never needs more flips than there are half-edges. More means
    // overflowed arithmetic (NaN counts as "inside") is flipping in a cycle.
    const std::size_t flipLimit = m_halfEdges.size() + m_hullNext.size();
    std::size_t flips = 0;
    std::size_t i = 0;
    Index ar = 0;
    while (m_failure == nullptr)
    {
        const Index b = m_halfEdges[a];
        const Index a0 = a - a % 3;
        ar = a0 + (a + 2) % 3;

        if (b == InvalidIndex)
        {
            if (i == 0)
                break;
            a = m_edgeStack[--i];
            continue;
        }

        const Index b0 = b - b % 3;
        const Index al = a0 + (a + 1) % 3;
        const Index bl = b0 + (b + 2) % 3;
        const Index p0 = m_triangles[ar];
        const Index pr = m_triangles[a];
        const Index pl = m_triangles[al];
        const Index p1 = m_triangles[bl];

        if (!Delaunay::InCircle(PointAt(coords, p0), PointAt(coords, pr), PointAt(coords, pl), PointAt(coords, p1)))
        {
            if (i == 0)
                break;
            a = m_edgeStack[--i];
            continue;
        }

        if (++flips > flipLimit)
        {
            Fail("Triangulation does not converge");
            break;
        }

        m_triangles[a] = p1;
        m_triangles[b] = p0;
        const Index hbl = m_halfEdges[bl];
        if (hbl == InvalidIndex)
        {
            // Points removed from the hull during this insertion link to
            // themselves, so the walk is bounded rather than trusted to close.
            Index e = m_hullStart;
            for (std::size_t step = 0; step < m_hullNext.size(); ++step)
            {
                if (m_hullTriangle[e] == bl)
                {
                    m_hullTriangle[e] = a;
                    break;
                }
                e = m_hullNext[e];
                if (e == m_hullStart)
                    break;
            }
        }
        if (!Link(a, hbl) || !Link(b, m_halfEdges[ar]) || !Link(ar, bl))
            break;

        const Index br = b0 + (b + 1) % 3;
        if (i < m_edgeStack.size())
            m_edgeStack[i] = br;
        else
            m_edgeStack.push_back(br);
        ++i;
    }
    return ar;
}

namespace
{

constexpr Index InvalidIndex = CDelaunayTriangulation::InvalidIndex;

// The three points the sweep starts from, or InvalidIndex where the input
// has no such point.
struct SSeedTriangle
{
    Index i0 = InvalidIndex;
    Index i1 = InvalidIndex;
    Index i2 = InvalidIndex;
};

bool AllFinite(const std::vector<double>& coords, std::size_t n)
{
    for (std::size_t k = 0; k < 2 * n; ++k)
    {
        if (!std::isfinite(coords[k]))
            return false;
    }
    return true;
}

// The point nearest the centre of the points' bounding box.
Index NearestToBoundsCentre(const std::vector<double>& coords, std::size_t n)
{
    double minX = coords[0];
    double minY = coords[1];
    double maxX = minX;
    double maxY = minY;
    for (std::size_t i = 0; i < n; ++i)
    {
        minX = std::min(minX, coords[2 * i]);
        minY = std::min(minY, coords[2 * i + 1]);
        maxX = std::max(maxX, coords[2 * i]);
        maxY = std::max(maxY, coords[2 * i + 1]);
    }
    const double cx = (minX + maxX) / 2.0;
    const double cy = (minY + maxY) / 2.0;

    Index nearest = InvalidIndex;
    double minDistance = 0.0;
    for (std::size_t i = 0; i < n; ++i)
    {
        const double d = SquaredDistance(cx, cy, coords[2 * i], coords[2 * i + 1]);
        if (nearest == InvalidIndex || d < minDistance)
        {
            nearest = i;
            minDistance = d;
        }
    }
    return nearest;
}

// The point nearest to i0 that does not coincide with it.
Index NearestDistinctPoint(const std::vector<double>& coords, std::size_t n, Index i0)
{
    const Point p0 = PointAt(coords, i0);
    Index nearest = InvalidIndex;
    double minDistance = 0.0;
    for (std::size_t i = 0; i < n; ++i)
    {
        if (i == i0)
            continue;
        const double d = SquaredDistance(p0.x, p0.y, coords[2 * i], coords[2 * i + 1]);
        if (d > 0.0 && (nearest == InvalidIndex || d < minDistance))
        {
            nearest = i;
            minDistance = d;
        }
    }
    return nearest;
}

// The point that makes the smallest circumcircle with i0 and i1.
Index SmallestCircumcircleThird(const std::vector<double>& coords, std::size_t n, Index i0, Index i1)
{
    const Point p0 = PointAt(coords, i0);
    const Point p1 = PointAt(coords, i1);
    Index third = InvalidIndex;
    double minRadius = std::numeric_limits<double>::max();
    for (std::size_t i = 0; i < n; ++i)
    {
        if (i == i0 || i == i1)
            continue;
        const double r = Delaunay::SquaredCircumradius(p0, p1, PointAt(coords, i));
        if (r < minRadius)
        {
            third = i;
            minRadius = r;
        }
    }
    return third;
}

// The seed triangle in the triangulation's orientation; i2 is InvalidIndex
// when every point coincides or lies on one line with the first two.
SSeedTriangle FindSeedTriangle(const std::vector<double>& coords, std::size_t n)
{
    SSeedTriangle seed;
    seed.i0 = NearestToBoundsCentre(coords, n);
    seed.i1 = NearestDistinctPoint(coords, n, seed.i0);
    if (seed.i1 == InvalidIndex)
        return seed;
    seed.i2 = SmallestCircumcircleThird(coords, n, seed.i0, seed.i1);
    if (seed.i2 != InvalidIndex &&
        Delaunay::Orient(PointAt(coords, seed.i0), PointAt(coords, seed.i1), PointAt(coords, seed.i2)))
        std::swap(seed.i1, seed.i2);
    return seed;
}

// The point indexes in the order of their distance from the centre, ties
// broken by x then y.
std::vector<Index> OrderByDistance(const std::vector<double>& coords, std::size_t n, double centreX, double centreY)
{
    // With finite coordinates and centre the distances are never NaN (at most
    // infinite), so comparing with '<' is a strict weak order; for finite
    // distances it orders exactly as the signs of their differences would.
    std::vector<double> distances(n);
    std::vector<Index> ids(n);
    for (std::size_t i = 0; i < n; ++i)
    {
        ids[i] = i;
        distances[i] = SquaredDistance(coords[2 * i], coords[2 * i + 1], centreX, centreY);
    }
    std::sort(ids.begin(), ids.end(), [&](Index i, Index j) {
        if (distances[i] < distances[j])
            return true;
        if (distances[j] < distances[i])
            return false;
        const double xi = coords[2 * i];
        const double xj = coords[2 * j];
        if (xi < xj)
            return true;
        if (xj < xi)
            return false;
        return coords[2 * i + 1] < coords[2 * j + 1];
    });
    return ids;
}

} // namespace

void CDelaunayTriangulation::Triangulate(const std::vector<double>& coords)
{
    const std::size_t n = coords.size() / 2;
    if (n == 0)
        return;

    // Non-finite coordinates would make the distance order inconsistent (an
    // undefined sort) and the geometry meaningless.
    if (!AllFinite(coords, n))
    {
        Fail("Coordinates are not finite");
        return;
    }

    const SSeedTriangle seed = FindSeedTriangle(coords, n);
    if (seed.i2 == InvalidIndex)
        return;
    const Point p0 = PointAt(coords, seed.i0);
    const Point p1 = PointAt(coords, seed.i1);
    const Point p2 = PointAt(coords, seed.i2);

    const Delaunay::SCircumcircle circle = Delaunay::Circumcircle(p0, p1, p2);
    m_centreX = circle.u + p0.x;
    m_centreY = circle.v + p0.y;
    if (!std::isfinite(m_centreX) || !std::isfinite(m_centreY))
    {
        Fail("Coordinates are out of range");
        return;
    }

    const std::vector<Index> ids = OrderByDistance(coords, n, m_centreX, m_centreY);
    StartHull(coords, seed.i0, seed.i1, seed.i2);

    double xp = 0.0;
    double yp = 0.0;
    for (std::size_t k = 0; k < n && m_failure == nullptr; ++k)
    {
        const Index i = ids[k];
        const double x = coords[2 * i];
        const double y = coords[2 * i + 1];

        if (k > 0 && std::fabs(x - xp) <= Epsilon && std::fabs(y - yp) <= Epsilon)
            continue;
        xp = x;
        yp = y;

        const auto nearSeed = [&](Point seedPoint) {
            return std::fabs(x - seedPoint.x) <= Epsilon && std::fabs(y - seedPoint.y) <= Epsilon;
        };
        if (nearSeed(p0) || nearSeed(p1) || nearSeed(p2))
            continue;
        InsertPoint(coords, i);
    }
}

void CDelaunayTriangulation::StartHull(const std::vector<double>& coords, Index i0, Index i1, Index i2)
{
    const std::size_t n = coords.size() / 2;
    m_hashSize = static_cast<Index>(std::ceil(std::sqrt(static_cast<double>(n))));
    m_edgeHash.assign(m_hashSize, InvalidIndex);
    m_hullPrevious.assign(n, 0);
    m_hullNext.assign(n, 0);
    m_hullTriangle.assign(n, 0);

    m_hullStart = i0;
    m_hullNext[i0] = i1;
    m_hullNext[i1] = i2;
    m_hullNext[i2] = i0;
    m_hullPrevious[i0] = i2;
    m_hullPrevious[i1] = i0;
    m_hullPrevious[i2] = i1;
    m_hullTriangle[i0] = 0;
    m_hullTriangle[i1] = 1;
    m_hullTriangle[i2] = 2;
    for (const Index i : {i0, i1, i2})
        m_edgeHash[HashKey(coords[2 * i], coords[2 * i + 1])] = i;

    const std::size_t maxTriangles = n < 3 ? 1 : 2 * n - 5;
    m_triangles.reserve(3 * maxTriangles);
    m_halfEdges.reserve(3 * maxTriangles);

    AddTriangle(i0, i1, i2, InvalidIndex, InvalidIndex, InvalidIndex);
}

CDelaunayTriangulation::Index CDelaunayTriangulation::FindVisibleEdge(const std::vector<double>& coords, Point p,
                                                                      Index& start) const
{
    // A hull point to start the search from; hullStart when every bucket
    // holds only points already removed from the hull.
    Index s = m_hullStart;
    const Index key = HashKey(p.x, p.y);
    for (Index j = 0; j < m_hashSize; ++j)
    {
        const Index candidate = m_edgeHash[(key + j) % m_hashSize];
        if (candidate != InvalidIndex && m_hullNext[candidate] != candidate)
        {
            s = candidate;
            break;
        }
    }
    start = m_hullPrevious[s];

    Index e = start;
    while (!Delaunay::Orient(p, PointAt(coords, e), PointAt(coords, m_hullNext[e])))
    {
        e = m_hullNext[e];
        if (e == start)
            return InvalidIndex;
    }
    return e;
}

void CDelaunayTriangulation::InsertPoint(const std::vector<double>& coords, Index i)
{
    const Point p = PointAt(coords, i);
    Index start = InvalidIndex;
    Index e = FindVisibleEdge(coords, p, start);
    if (e == InvalidIndex)
        return;

    Index t = AddTriangle(e, i, m_hullNext[e], InvalidIndex, InvalidIndex, m_hullTriangle[e]);
    m_hullTriangle[i] = Legalize(coords, t + 2);
    m_hullTriangle[e] = t;

    // Joins the point to the hull edges it sees after e, then before it.
    Index q1 = m_hullNext[e];
    while (m_failure == nullptr && Delaunay::Orient(p, PointAt(coords, q1), PointAt(coords, m_hullNext[q1])))
    {
        const Index q = m_hullNext[q1];
        t = AddTriangle(q1, i, q, m_hullTriangle[i], InvalidIndex, m_hullTriangle[q1]);
        m_hullTriangle[i] = Legalize(coords, t + 2);
        m_hullNext[q1] = q1;
        q1 = q;
    }

    if (e == start)
    {
        while (m_failure == nullptr && Delaunay::Orient(p, PointAt(coords, m_hullPrevious[e]), PointAt(coords, e)))
        {
            const Index q = m_hullPrevious[e];
            t = AddTriangle(q, i, e, InvalidIndex, m_hullTriangle[e], m_hullTriangle[q]);
            Legalize(coords, t + 2);
            m_hullTriangle[q] = t;
            m_hullNext[e] = e;
            e = q;
        }
    }

    m_hullPrevious[i] = e;
    m_hullStart = e;
    m_hullPrevious[q1] = i;
    m_hullNext[e] = i;
    m_hullNext[i] = q1;
    m_edgeHash[HashKey(p.x, p.y)] = i;
    m_edgeHash[HashKey(coords[2 * e], coords[2 * e + 1])] = e;
}

} // namespace Orvex::Math
